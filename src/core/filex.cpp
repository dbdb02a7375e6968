/*
 * The throw helpers return normally, so code after such a call still runs and must handle the
 * failure itself.
 */
#include "core/filex.h"

BOOL CFileException::GetErrorMessage(char*, unsigned int, unsigned int*) { return FALSE; }

void CFileException::ThrowOsError(int, const char*) {}

void CFileException::ThrowErrno(int, const char*) {}

int CFileException::ErrnoToException(int) { return 0; }

int CFileException::OsErrorToException(int) { return 0; }

void AfxThrowFileException(int, int, const char*) {}
