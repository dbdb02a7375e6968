/*
 * Checks the XMPP helpers as plain functions on strings and tags, without a connection. Readers
 * get stanza literals that Parse turns into gloox tags; builders are judged by the fields of the
 * tag they return, by its serialised text, or by reading it back. The case tables stream the input
 * into the failure message, so a bad row can be told from its neighbours. The room tests share one
 * format: what xmppRoomNode builds has to pass xmppRoomKept, and xmppRoomVersion cuts pieces out
 * of it.
 */
#include "net/xmpphandler.h"

#include <gloox/parser.h>
#include <gloox/tag.h>
#include <gloox/taghandler.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// One stanza text as a tag; null when it does not parse.
class CStanzaParser : public gloox::TagHandler {
  public:
    // The parser keeps ownership of the tag it hands over, so a clone is stored; the bare pointer
    // would dangle once the parser frees its tree.
    void handleTag(gloox::Tag* tag) override { m_tag.reset(tag->clone()); }
    std::unique_ptr<gloox::Tag> Parse(const std::string& text) {
        // Clearing first means that text which ends before its root element closes gives null, not
        // the tag of an earlier call: the parser reports no error for it and simply never calls
        // handleTag.
        m_tag.reset();
        gloox::Parser parser(this);
        std::string copy = text;
        // feed takes a non-const reference, hence the copy. It returns -1 when all went well and
        // otherwise the position of the error, so 0 is a failure too.
        if (parser.feed(copy) >= 0) return nullptr;
        return std::move(m_tag);
    }

  private:
    std::unique_ptr<gloox::Tag> m_tag;
};

std::unique_ptr<gloox::Tag> Parse(const std::string& text) {
    CStanzaParser parser;
    return parser.Parse(text);
}

// Takes ownership: the builders return a raw tag that the caller must delete, and this frees it
// after serialising.
std::string Xml(gloox::Tag* tag) {
    std::unique_ptr<gloox::Tag> owned(tag);
    return owned->xml();
}

} // namespace

// Families 2 and 0 both give the ipv4 tag and 10 gives ipv6. The version is lower-cased, while the
// user name is appended after its own escaping.
TEST(XmppHandler, RoomNodeCarriesTheFamilyTagTheLowerCasedVersionAndTheUser) {
    EXPECT_EQ(xmppRoomNode(2, "Game-Camp-V1.2.3", "abc_1"), "ipv4-game-camp-v1.2.3-abc_1");
    EXPECT_EQ(xmppRoomNode(10, "game-camp-v1.2.3", "u"), "ipv6-game-camp-v1.2.3-u");
    EXPECT_EQ(xmppRoomNode(0, "g-c-v1", "u"), "ipv4-g-c-v1-u");
    // A user name with hyphens (servers hand out such anonymous names) still gives a node the
    // filter keeps, and two names stay two nodes.
    const std::string node = xmppRoomNode(2, "g-c-v1", "-ab-c=");
    // Each hyphen becomes =2d and the equals sign becomes =3d, the hexadecimal character codes, so
    // the user name stays a single piece when the node is split at hyphens.
    EXPECT_EQ(node, "ipv4-g-c-v1-=2dab=2dc=3d");
    EXPECT_TRUE(xmppRoomKept(node, "g-c-v1", false));
    // Escaping the equals sign is what keeps these apart: if it passed unchanged, both names would
    // end up as a=2db and share one room.
    EXPECT_NE(xmppRoomNode(2, "g-c-v1", "a-b"), xmppRoomNode(2, "g-c-v1", "a=2db"));
}

TEST(XmppHandler, RoomLeftCodesBecomeRefusals) {
    // 401 and 503 have refusals of their own; 407, an absent code (0) and 404 all share 9.
    const struct { int code, refusal; } cases[] = {{401, 7}, {503, 8}, {407, 9}, {0, 9}, {404, 9}};
    for (const auto& c : cases)
        EXPECT_EQ(xmppRefusalForCode(c.code), c.refusal) << c.code;
}

TEST(XmppHandler, TheFilterKeepsOnlyRoomsOfOurTagGameAndNumber) {
    const std::string ours = "game-camp-v1.2.3";
    // After an optional family tag a node must have exactly four pieces, of which the first (game)
    // and third (version) must match ours; the second may differ and the fourth is the host. So
    // ipv4-game-camp-v1.2.3 fails with three pieces, and ho-st fails because it splits into two. A
    // tag that is present must match the ipv6 flag.
    const struct {
        const char* node;
        bool ipv6;
        bool kept;
    } cases[] = {
        {"ipv4-game-camp-v1.2.3-host", false, true},
        {"ipv4-game-other-v1.2.3-host", false, true}, // another campaign is kept
        {"ipv4-game-camp-v1.2.4-host", false, false},
        {"ipv4-other-camp-v1.2.3-host", false, false},
        {"ipv6-game-camp-v1.2.3-host", false, false},
        {"ipv6-game-camp-v1.2.3-host", true, true},
        {"game-camp-v1.2.3-host", false, true}, // no tag counts as ours
        {"game-camp-v1.2.3-host", true, true},
        {"ipv4-game-camp-v1.2.3-ho-st", false, false}, // a fifth piece
        {"ipv4-game-camp-v1.2.3", false, false},
        {"", false, false},
        {"-", false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(xmppRoomKept(c.node, ours, c.ipv6), c.kept) << c.node << " ipv6=" << c.ipv6;
    EXPECT_TRUE(xmppRoomKept("ipv4-game-camp-v1.2.3-h", "GAME-Camp-V1.2.3", false)) << "the version is lower-cased";
}

TEST(XmppHandler, ListedNamesLoseTheirCountAndVersionsAreCutBeforeV) {
    // Only the last bracket is cut, together with the space before it: "A (b) (12)" gives "A (b)"
    // and 12. A bracket that holds no usable number is still cut but counts 0, as with x, a
    // missing end, or 99999999999, which does not fit a 32-bit int.
    const struct {
        const char* listed;
        const char* name;
        int count;
    } names[] = {{"Game (3)", "Game", 3}, {"Game", "Game", 0},     {"A (b) (12)", "A (b)", 12},
                 {"(4)", "", 4},          {"Game (x)", "Game", 0}, {"Game (99999999999)", "Game", 0},
                 {"Game (", "Game", 0}};
    for (const auto& c : names) {
        std::string name;
        // Starting at -1 shows that the function writes the 0 itself when the name carries no
        // count.
        int count = -1;
        xmppCutRoomName(c.listed, name, count);
        EXPECT_EQ(name, c.name) << c.listed;
        EXPECT_EQ(count, c.count) << c.listed;
    }
    // The first piece is dropped whether or not it is a family tag, so the untagged
    // game-camp-v1-host keeps only camp. Without a version piece everything after the first hyphen
    // stays, and without a hyphen the whole text does.
    EXPECT_EQ(xmppRoomVersion("ipv4-game-camp-v1.2.3-host"), "game-camp");
    EXPECT_EQ(xmppRoomVersion("game-camp-v1-host"), "camp");
    EXPECT_EQ(xmppRoomVersion("nohyphen"), "nohyphen");
    EXPECT_EQ(xmppRoomVersion("ipv4-game-camp"), "game-camp");
}

TEST(XmppHandler, JoinPresenceHasAPasswordElementOnlyWithAPassword) {
    EXPECT_EQ(Xml(xmppJoinPresence("r@muc/n", "")),
              "<presence to='r@muc/n'><x xmlns='http://jabber.org/protocol/muc'/></presence>");
    // The password is passed raw and escaped on output, so a < in it cannot break the stanza.
    EXPECT_EQ(Xml(xmppJoinPresence("r@muc/n", "se<cret")),
              "<presence to='r@muc/n'><x xmlns='http://jabber.org/protocol/muc'><password>se&lt;cret</password></x>"
              "</presence>");
}

TEST(XmppHandler, RoomConfigurationHasItsFormTypeAndTheSevenFieldsInOrder) {
    std::unique_ptr<gloox::Tag> query(xmppRoomConfigQuery("Sample", "A game", "pw", 6, true));
    const gloox::Tag* form = query->findChild("x", "xmlns", "jabber:x:data");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->findAttribute("type"), "submit");
    std::vector<std::string> fields;
    // Joining name, type and value into one string lets a single comparison cover content and
    // order. FORM_TYPE comes ahead of the seven fields, and the secret is last.
    for (const gloox::Tag* field : form->findChildren("field"))
        fields.push_back(field->findAttribute("var") + "|" + field->findAttribute("type") + "|" +
                         field->findChild("value")->cdata());
    EXPECT_EQ(fields, (std::vector<std::string>{
                          "FORM_TYPE|hidden|http://jabber.org/protocol/muc#roomconfig",
                          "muc#roomconfig_roomname|text-single|Sample", "muc#roomconfig_roomdesc|text-single|A game",
                          "muc#roomconfig_maxusers|text-single|6", "muc#roomconfig_publicroom|boolean|true",
                          "muc#roomconfig_membersonly|boolean|false", "muc#roomconfig_passwordprotectedroom|boolean|1",
                          "muc#roomconfig_roomsecret|text-private|pw"}));
    // The last argument drives two fields in opposite directions: false makes publicroom false and
    // membersonly true. An empty password sets the protection field to 0 and leaves the secret
    // field out altogether, rather than sending it empty.
    std::unique_ptr<gloox::Tag> hidden(xmppRoomConfigQuery("S", "", "", 6, false));
    const std::string xml = hidden->xml();
    EXPECT_NE(xml.find("muc#roomconfig_publicroom' type='boolean'><value>false"), std::string::npos);
    EXPECT_NE(xml.find("muc#roomconfig_membersonly' type='boolean'><value>true"), std::string::npos);
    EXPECT_NE(xml.find("passwordprotectedroom' type='boolean'><value>0"), std::string::npos);
    EXPECT_EQ(xml.find("roomsecret"), std::string::npos);
}

TEST(XmppHandler, RedactionHidesPasswordsRoomSecretsIcePasswordsAndRelayCredentials) {
    // The same password sits in an element and in a form field, and the ICE password in an
    // attribute; these are found by their markup. The relay name and credential stand in free text
    // with nothing to mark them, so they are hidden only because the caller lists them.
    const std::string text = "<x><password>hunter2</password></x><field var='muc#roomconfig_roomsecret' "
                             "type='text-private'><value>hunter2</value></field><transport ufrag='ab' "
                             "pwd='icepass123'/> relay turnuser@h:abcdefg pwd=\"q\"";
    const std::string clean = xmppRedact(text, {"abcdefg", "turnuser"});
    EXPECT_EQ(clean.find("hunter2"), std::string::npos) << clean;
    EXPECT_EQ(clean.find("icepass123"), std::string::npos) << clean;
    EXPECT_EQ(clean.find("abcdefg"), std::string::npos) << clean;
    EXPECT_EQ(clean.find("turnuser"), std::string::npos) << clean;
    EXPECT_NE(clean.find("<password>***</password>"), std::string::npos) << clean;
    EXPECT_NE(clean.find("ufrag='ab'"), std::string::npos) << "what is no secret stays";
    // With no closing tag everything to the end is hidden, so a stanza cut off in mid-password
    // does not show its start.
    EXPECT_EQ(xmppRedact("<password>open", {}), "<password>***");
}

TEST(XmppHandler, OccupantPresenceGivesAffiliationRoleAndAvailability) {
    // Affiliations read as owner 1, admin 2, member 3 and roles as moderator 1, participant 2,
    // visitor 3; unknown words give 0. An x element of another namespace is ignored, yet the read
    // succeeds with zeros. It fails without a from address or when the stanza is no presence.
    const struct {
        const char* stanza;
        bool ok;
        int affiliation, role;
        bool available;
    } cases[] = {
        {"<presence from='r@m/host'><x xmlns='http://jabber.org/protocol/muc#user'><item affiliation='owner' "
         "role='moderator'/></x></presence>",
         true, 1, 1, true},
        {"<presence from='r@m/a' type='unavailable'><x xmlns='http://jabber.org/protocol/muc#user'><item "
         "affiliation='member' role='participant'/></x></presence>",
         true, 3, 2, false},
        {"<presence from='r@m/a'><x xmlns='http://jabber.org/protocol/muc#user'><item affiliation='admin' "
         "role='visitor'/></x></presence>",
         true, 2, 3, true},
        {"<presence from='r@m/a'><x xmlns='other'><item affiliation='owner'/></x></presence>", true, 0, 0, true},
        {"<presence from='r@m/a'><x xmlns='http://jabber.org/protocol/muc#user'><item affiliation='king' "
         "role='jester'/></x></presence>",
         true, 0, 0, true},
        {"<presence><x/></presence>", false, 0, 0, true},
        {"<message from='r@m/a'/>", false, 0, 0, true},
    };
    for (const auto& c : cases) {
        auto tag = Parse(c.stanza);
        ASSERT_NE(tag, nullptr) << c.stanza;
        MucPresenceStatus status;
        EXPECT_EQ(xmppReadOccupant(*tag, status), c.ok) << c.stanza;
        // After a refused read the status is not examined, so the numbers in those rows are only
        // placeholders.
        if (!c.ok) continue;
        EXPECT_EQ(status.affiliation, c.affiliation) << c.stanza;
        EXPECT_EQ(status.role, c.role) << c.stanza;
        EXPECT_EQ(status.available, c.available) << c.stanza;
    }
}

TEST(XmppHandler, ErrorCodesComeFromTheAttributeOrTheCondition) {
    // Without a code attribute the name of the condition element decides, and it is recognised
    // with or without its namespace. Conditions that have no mapping, such as item-not-found, give
    // 0. A code like 4x1 also gives 0, not the 4 that a lenient number parse would return.
    const struct {
        const char* stanza;
        int code;
    } cases[] = {
        {"<presence type='error'><error code='401'/></presence>", 401},
        {"<presence type='error'><error type='auth'><not-authorized "
         "xmlns='urn:ietf:params:xml:ns:xmpp-stanzas'/></error></presence>",
         401},
        {"<presence type='error'><error><service-unavailable/></error></presence>", 503},
        {"<presence type='error'><error><registration-required/></error></presence>", 407},
        {"<presence type='error'><error><conflict/></error></presence>", 409},
        {"<presence type='error'><error><item-not-found/></error></presence>", 0},
        {"<presence type='error'/>", 0},
        {"<presence type='error'><error code='4x1'/></presence>", 0},
    };
    for (const auto& c : cases) {
        auto tag = Parse(c.stanza);
        ASSERT_NE(tag, nullptr) << c.stanza;
        EXPECT_EQ(xmppErrorCode(*tag), c.code) << c.stanza;
    }
}

TEST(XmppHandler, RoomItemsAndDetailsAreReadFromDiscoAnswers) {
    // The third item has an empty JID, which ends the reading: the fourth is valid but must not
    // appear, so two rooms remain.
    auto items = Parse("<query xmlns='http://jabber.org/protocol/disco#items'><item jid='a@m' name='Game (3)'/>"
                       "<item jid='b@m' name='Other'/><item jid='' name='bad'/><item jid='c@m' name='late'/></query>");
    ASSERT_NE(items, nullptr);
    const std::vector<MucRoomsInfo> rooms = xmppReadRoomItems(*items);
    ASSERT_EQ(rooms.size(), 2u) << "the listing ends at the first invalid JID";
    EXPECT_EQ(rooms[0].name, "Game");
    EXPECT_EQ(rooms[0].count, 3);
    EXPECT_EQ(rooms[1].name, "Other");
    auto info = Parse("<query xmlns='http://jabber.org/protocol/disco#info'><identity category='conference' "
                      "name='Game' type='text'/><feature var='muc_passwordprotected'/><x xmlns='jabber:x:data' "
                      "type='result'><field var='muc#roominfo_occupants'><value>2</value></field><field "
                      "var='muc#roominfo_description'><value>Come in</value></field></x></query>");
    ASSERT_NE(info, nullptr);
    const MucRoomDetails details = xmppReadRoomDetails("a@m", *info);
    EXPECT_TRUE(details.passwordProtected);
    EXPECT_EQ(details.count, 2);
    EXPECT_EQ(details.description, "Come in");
    // The password feature is present here, but without a named identity it is not taken over and
    // the details keep their defaults.
    auto unnamed = Parse("<query xmlns='http://jabber.org/protocol/disco#info'><feature "
                         "var='muc_passwordprotected'/></query>");
    const MucRoomDetails missing = xmppReadRoomDetails("a@m", *unnamed);
    EXPECT_FALSE(missing.passwordProtected) << "a room without a named identity does not exist";
    EXPECT_EQ(missing.count, 0);
}

TEST(XmppHandler, JingleRequestsReadBackWhatWasBuilt) {
    CJingleInfo info;
    info.action = "session-initiate";
    info.sid = "s1";
    info.description = "dpwrapper";
    info.ufrag = "uf";
    info.pwd = "pw";
    info.candidates.push_back({"1", 1, "127.0.0.1", 5000, 2130706431u, "host"});
    // Port 0 is written by the builder and dropped by the reader, so two candidates go in and one
    // comes back.
    info.candidates.push_back({"2", 1, "127.0.0.1", 0, 1, "host"}); // no port: dropped on reading
    std::unique_ptr<gloox::Tag> tag(xmppJingle(info));
    CJingleInfo back;
    ASSERT_TRUE(xmppReadJingle(*tag, back));
    EXPECT_EQ(back.action, "session-initiate");
    EXPECT_EQ(back.sid, "s1");
    EXPECT_EQ(back.description, "dpwrapper");
    EXPECT_EQ(back.ufrag, "uf");
    EXPECT_EQ(back.pwd, "pw");
    ASSERT_EQ(back.candidates.size(), 1u);
    EXPECT_EQ(back.candidates[0].port, 5000);
    EXPECT_EQ(back.candidates[0].priority, 2130706431u);
    // The namespace and the sid are both required: the first request has a sid but a foreign
    // namespace, the second the right namespace but no sid.
    auto wrong = Parse("<jingle xmlns='other' action='a' sid='s'/>");
    EXPECT_FALSE(xmppReadJingle(*wrong, back));
    auto nosid = Parse("<jingle xmlns='urn:xmpp:jingle:1' action='session-initiate'/>");
    EXPECT_FALSE(xmppReadJingle(*nosid, back));
}
