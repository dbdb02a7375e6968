// What the transport needs of the program around it, reached through one object so that
// several network nodes can live in one process (each with its own Lua state, clock and
// application): the Lua state that holds the session tables mp_sessions and mp_sessions_jid,
// the application object that is told when sessions and players come and go, and the
// millisecond clock. The default context is the program's own: g_lua, g_pQuorin and the
// application's tick hook.
//
// The session-table helpers never raise a Lua error: an entry that is missing, or a field
// that is missing or of another type, answers nothing.
#pragma once

#include <cstdint>
#include <string>

struct lua_State;
class CQuorin;
class CString;

class CNetContext {
  public:
    virtual ~CNetContext() = default;
    virtual lua_State* Lua();
    virtual CQuorin* App();
    virtual uint32_t Ticks();
    // Called on every turn of a wait that blocks the main loop (a join awaiting the host's
    // answer); a process that also runs the other end pumps it here.
    virtual void WhileWaiting() {}
    // The application's notices and settings (CQuorin's), forwarded to App() when there is one.
    virtual void OnSessionOpen(CString& first, CString& leave, CString& third);
    virtual void OnSessionToClose();
    virtual void OnSessionClose();
    virtual void OnPlayerJoin(int slot, const CString& name);
    virtual void OnPlayerVisible(int id);
    virtual void OnPlayerLeave(int id, const CString& name);
    virtual bool MessageCallback(uint8_t* message, uint32_t size);
    virtual int PlayerLimit();
    virtual void SetSessionPassword(const CString& password);
    // Where a hosted session listens: the port (m_nSessionPort, 47630 unless the automation hook
    // asks for another) and whether only loopback is bound. The program's own context binds
    // loopback only while the automation hook runs, so a test's game never listens beyond this
    // machine.
    virtual int SessionPort() { return m_nSessionPort; }
    int m_nSessionPort = 47630;
    virtual bool LoopbackOnly();
    // The program's own context.
    static CNetContext& Default();
};

// mp_sessions[session][field] as a string; false when it is not a string.
// Whether mp_sessions[session] is a table.
bool netSessionExists(lua_State* L, int session);
bool netSessionString(lua_State* L, int session, const char* field, std::string& out);
// mp_sessions[session][field] as a number; false when it is not a number.
bool netSessionNumber(lua_State* L, int session, const char* field, double& out);
// mp_sessions[session][field] as an int; 0 when it is not a number or lies outside an int (a
// session entry may come from any machine, with any number in it).
int netSessionInt(lua_State* L, int session, const char* field);
// Stores into mp_sessions[session]; nothing when that entry is not a table.
void netSessionSetString(lua_State* L, int session, const char* field, const char* value, size_t length);
void netSessionSetNumber(lua_State* L, int session, const char* field, double value);
// mp_sessions[session] = {} (mp_sessions itself is made when missing).
void netSessionCreate(lua_State* L, int session);
// mp_sessions and mp_sessions_jid become new empty tables.
void netResetSessionTables(lua_State* L);
// The user interface's length(mp_sessions); 0 (logged) when the call fails.
int netSessionCount(lua_State* L);
// Calls the global Lua function `name` with the arguments (a number and false, as the
// session close passes them); a failure is logged and ignored.
void netCallSlotFunction(lua_State* L, const char* name, int slot);
