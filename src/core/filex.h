// The error object of the file interface. No file operation fills or raises one: every
// failure is reported through the operation's result, and the helpers below do nothing.
#pragma once

#include <cstdint>

#include "core/base.h"
#include "core/strcore.h"

class CFileException : public CException {
  public:
    CFileException() {}
    ~CFileException() override {}

    // Always FALSE; writes nothing.
    BOOL GetErrorMessage(char* buffer, unsigned int size, unsigned int* helpContext = nullptr) override;

    // Do nothing: nothing is thrown.
    static void ThrowOsError(int osError, const char* fileName = nullptr);
    static void ThrowErrno(int errnoValue, const char* fileName = nullptr);
    // Always 0 (no cause).
    static int ErrnoToException(int errnoValue);
    static int OsErrorToException(int osError);

    int32_t m_cause = 0;    // 0: none
    int32_t m_osError = -1; // -1: none
    CString m_fileName;     // always empty
};

// Does nothing: nothing is thrown.
void AfxThrowFileException(int cause, int osError = -1, const char* fileName = nullptr);
