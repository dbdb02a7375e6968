#include "script/caiscript.h"

CScriptCache::CScriptCache(int size) : m_nSize(size > 0 ? size : 1), m_nCount(0) {}

CScriptCache::~CScriptCache() {}
