#include "sample_creatures.h"
#include "source_lines.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>
#include <sstream>
#include <string_view>
#include <vector>

#include "CreatureWriter.h"

std::optional<std::vector<uint8_t>> BuildTextCreature(const std::string& text, const std::string& fileName,
                                                      const std::vector<std::string>& scripts, std::string& error,
                                                      const std::vector<std::string>& items,
                                                      const std::vector<std::string>& spells,
                                                      const std::vector<std::string>& dialogs) {
    CCreatureWriter writer;
    CCreatureFileHeader& stats = writer.m_header.m_stats;
    CCreatureFileIdentity& identity = writer.m_header.m_identity;
    uint8_t* const identityBytes[] = {&identity.m_enemyAlly, &identity.m_general,   &identity.m_race,
                                      &identity.m_class,     &identity.m_specifics, &identity.m_gender,
                                      &identity.m_alignment};
    const char* const identityKeys[] = {"allegiance", "general", "race", "class", "specifics", "gender", "alignment"};
    std::set<std::string> given;
    // The pack: slot-table words 18 to 33.
    constexpr int INVENTORY_FIRST_WORD = 18;
    constexpr int INVENTORY_WORDS = 16;
    int carried = 0;
    // The first three words of the pack are the quick-item slots.
    constexpr int QUICK_ITEM_WORDS = 3;
    bool packed = false;
    // A creature without a saves line never makes a saving throw: the weakest save of all.
    constexpr uint8_t NO_SAVE = 20;
    std::fill(std::begin(stats.m_saveVs), std::end(stats.m_saveVs), NO_SAVE);
    // The first-level spells of the wizard book ("spell") and of the priest book ("priestspell"):
    // those known, and each name as often as it is memorised.
    struct CBook {
        uint16_t type;
        std::vector<std::string> known;
        std::vector<std::string> memorised;
    };
    // The book types of the creature file's spell records.
    constexpr uint16_t PRIEST_BOOK = 0;
    constexpr uint16_t WIZARD_BOOK = 1;
    CBook wizard{WIZARD_BOOK, {}, {}};
    CBook priest{PRIEST_BOOK, {}, {}};
    CSourceLines lines(text, fileName);
    std::string line;
    std::string where;
    std::vector<std::string> fields;
    while (lines.NextWords(line, fields, where)) {
        const std::string& keyword = fields[0];
        const std::string value = fields.size() == 2 ? fields[1] : std::string();
        const auto fail = [&](const std::string& what) {
            error = where + what;
            return std::nullopt;
        };
        if (keyword != "item" && keyword != "quickitem" && keyword != "spell" && keyword != "priestspell" &&
            keyword != "voice" && !given.insert(keyword).second)
            return fail("\"" + keyword + "\" is given twice");
        if (keyword == "hp") {
            // "hp <current>" for a creature unhurt, "hp <current> <maximum>" for a hurt one.
            const std::optional<long> hp = fields.size() >= 2 ? SourceNumber(fields[1], 1, 32767) : std::nullopt;
            const std::optional<long> most = fields.size() == 3 && hp ? SourceNumber(fields[2], *hp, 32767)
                                                                      : (fields.size() == 2 ? hp : std::nullopt);
            if (!hp || !most || fields.size() > 3)
                return fail("a hp line is \"hp <1 to 32767> [<maximum, at least the current>]\"");
            stats.m_hitPoints = static_cast<int16_t>(*hp);
            stats.m_maxHitPointsBase = static_cast<int16_t>(*most);
        } else if (keyword == "animation") {
            // The animation id in four hex digits.
            if (value.size() != 4 || !std::all_of(value.begin(), value.end(), [](char ch) {
                    return std::isxdigit(static_cast<unsigned char>(ch));
                }))
                return fail("an animation line is \"animation <four hex digits>\"");
            stats.m_animationType = static_cast<uint32_t>(std::stoul(value, nullptr, 16));
        } else if (keyword == "name") {
            const std::optional<long> reference = SourceNumber(value, 0, 0x7FFFFFFF);
            if (!reference) return fail("a name line is \"name <string reference>\"");
            stats.m_name = static_cast<uint32_t>(*reference);
        } else if (keyword == "level") {
            const std::optional<long> level = SourceNumber(value, 1, 100);
            if (!level) return fail("a level line is \"level <1 to 100>\"");
            stats.m_level[0] = static_cast<uint8_t>(*level);
        } else if (keyword == "script") {
            const std::string name = Upper(value);
            if (!IsResourceName(name)) return fail("a script line is \"script <name of 1 to 8 letters, digits or _>\"");
            if (std::find(scripts.begin(), scripts.end(), name) == scripts.end())
                return fail("the script " + name + " is no scripts/<name>.baf");
            std::memcpy(stats.m_scripts[0], name.data(), name.size());
        } else if (keyword == "classscript") {
            // The class-level script, the one the party's records and states carry between machines.
            const std::string name = Upper(value);
            if (!IsResourceName(name))
                return fail("a classscript line is \"classscript <name of 1 to 8 letters, digits or _>\"");
            if (std::find(scripts.begin(), scripts.end(), name) == scripts.end())
                return fail("the script " + name + " is no scripts/<name>.baf");
            std::memcpy(stats.m_scripts[1], name.data(), name.size());
        } else if (keyword == "weapon") {
            const std::string name = Upper(value);
            if (!IsResourceName(name)) return fail("a weapon line is \"weapon <name of 1 to 8 letters, digits or _>\"");
            if (std::find(items.begin(), items.end(), name) == items.end())
                return fail("the weapon " + name + " is no items/<name>.itm.txt");
            // The first weapon slot (slot-table word 9), selected.
            writer.Item(9, CreatureItem(name));
            writer.m_slots.m_words[CCreatureFileEquipment::WORD_SELECTED] = 0;
        } else if (keyword == "ammo") {
            // "ammo <name> [<count>]": the first quiver slot (slot-table word 13), a stack of count.
            const std::string name = Upper(fields.size() >= 2 ? fields[1] : std::string());
            const std::optional<long> count =
                fields.size() == 3 ? SourceNumber(fields[2], 1, 65535) : std::optional<long>(0);
            if (!IsResourceName(name) || fields.size() > 3 || !count)
                return fail(
                    "an ammo line is \"ammo <name of 1 to 8 letters, digits or _> [<1 to 65535 in the stack>]\"");
            if (std::find(items.begin(), items.end(), name) == items.end())
                return fail("the ammunition " + name + " is no items/<name>.itm.txt");
            writer.Item(13, CreatureItem(name, static_cast<uint16_t>(*count)));
        } else if (keyword == "quickitem") {
            // "quickitem <name> [<count>]": the next quick-item slot (15 to 17, slot-table words 18
            // to 20), holding count uses (a stack's size). The item lines fill the slots after the
            // quick items, so every quick item comes first.
            const std::string name = Upper(fields.size() >= 2 ? fields[1] : std::string());
            const std::optional<long> count =
                fields.size() == 3 ? SourceNumber(fields[2], 1, 65535) : std::optional<long>(0);
            if (!IsResourceName(name) || fields.size() > 3 || !count)
                return fail(
                    "a quickitem line is \"quickitem <name of 1 to 8 letters, digits or _> [<1 to 65535 uses>]\"");
            if (std::find(items.begin(), items.end(), name) == items.end())
                return fail("the item " + name + " is no items/<name>.itm.txt");
            if (packed) return fail("the quick items come before the pack's items");
            if (carried == QUICK_ITEM_WORDS) return fail("a creature has 3 quick-item slots");
            writer.Item(INVENTORY_FIRST_WORD + carried++, CreatureItem(name, static_cast<uint16_t>(*count)));
        } else if (keyword == "ring") {
            const std::string name = Upper(value);
            if (!IsResourceName(name)) return fail("a ring line is \"ring <name of 1 to 8 letters, digits or _>\"");
            if (std::find(items.begin(), items.end(), name) == items.end())
                return fail("the ring " + name + " is no items/<name>.itm.txt");
            // Worn on the left hand (slot-table word 4), so its equipping effects hold from the start.
            writer.Item(4, CreatureItem(name));
        } else if (keyword == "shield") {
            const std::string name = Upper(value);
            if (!IsResourceName(name)) return fail("a shield line is \"shield <name of 1 to 8 letters, digits or _>\"");
            if (std::find(items.begin(), items.end(), name) == items.end())
                return fail("the shield " + name + " is no items/<name>.itm.txt");
            // Worn in the shield slot (slot-table word 2) from the start.
            writer.Item(2, CreatureItem(name));
        } else if (keyword == "item") {
            const std::string name = Upper(value);
            if (!IsResourceName(name)) return fail("an item line is \"item <name of 1 to 8 letters, digits or _>\"");
            if (std::find(items.begin(), items.end(), name) == items.end())
                return fail("the item " + name + " is no items/<name>.itm.txt");
            // The pack's slots in order, from slot-table word 18.
            if (carried == INVENTORY_WORDS) return fail("a creature carries at most 16 items");
            packed = true;
            writer.Item(INVENTORY_FIRST_WORD + carried++, CreatureItem(name));
        } else if (keyword == "spell" || keyword == "priestspell") {
            // "spell <name>" memorises it once in the wizard book, "spell <name> <times>" that many
            // times; "priestspell" the same in the priest book.
            const std::string name = Upper(fields.size() >= 2 ? fields[1] : std::string());
            const std::optional<long> times =
                fields.size() == 3 ? SourceNumber(fields[2], 1, 9) : std::optional<long>(1);
            if (!IsResourceName(name) || fields.size() > 3 || !times)
                return fail("a " + keyword + " line is \"" + keyword +
                            " <name of 1 to 8 letters, digits or _> [<1 to 9 times>]\"");
            if (std::find(spells.begin(), spells.end(), name) == spells.end())
                return fail("the spell " + name + " is no spells/<name>.spl.txt");
            CBook& book = keyword == "spell" ? wizard : priest;
            if (std::find(book.known.begin(), book.known.end(), name) != book.known.end())
                return fail("the spell " + name + " is given twice");
            book.known.push_back(name);
            book.memorised.insert(book.memorised.end(), static_cast<size_t>(*times), name);
        } else if (keyword == "saves") {
            // Death, wands, polymorph, breath and spells, at creature-file offsets 0x54 to 0x58.
            if (fields.size() != 6)
                return fail("a saves line is \"saves <death> <wands> <polymorph> <breath> <spell>\", each 0 to 20");
            for (size_t i = 0; i < 5; ++i) {
                const std::optional<long> save = SourceNumber(fields[i + 1], 0, 20);
                if (!save)
                    return fail("a saves line is \"saves <death> <wands> <polymorph> <breath> <spell>\", each 0 to 20");
                stats.m_saveVs[i] = static_cast<uint8_t>(*save);
            }
        } else if (keyword == "resistfire") {
            // The fire resistance in percent, a signed byte of the file (creature-file offset 0x59).
            const bool negative = !value.empty() && value[0] == '-';
            const std::optional<long> percent =
                SourceNumber(negative ? value.substr(1) : value, 0, negative ? 128 : 127);
            if (!percent) return fail("a resistfire line is \"resistfire <-128 to 127>\"");
            stats.m_resist[0] = static_cast<int8_t>(negative ? -*percent : *percent);
        } else if (keyword == "attacks" || keyword == "thac0" || keyword == "ac") {
            const std::optional<long> number = SourceNumber(value, 0, keyword == "attacks" ? 10 : 127);
            if (!number)
                return fail("a " + keyword + " line is \"" + keyword + " <0 to " +
                            (keyword == "attacks" ? "10" : "127") + ">\"");
            if (keyword == "attacks")
                stats.m_numberOfAttacks = static_cast<uint8_t>(*number);
            else if (keyword == "thac0")
                stats.m_thac0 = static_cast<int8_t>(*number);
            else
                stats.m_armorClass = stats.m_armorClassEffective = static_cast<int16_t>(*number);
        } else if (keyword == "dialog") {
            const std::string name = Upper(value);
            if (!IsResourceName(name)) return fail("a dialog line is \"dialog <name of 1 to 8 letters, digits or _>\"");
            if (std::find(dialogs.begin(), dialogs.end(), name) == dialogs.end())
                return fail("the dialogue " + name + " is no dialogs/<name>.dlg.txt");
            std::memcpy(identity.m_dialog, name.data(), name.size());
        } else if (keyword == "intelligence") {
            // The intelligence score (creature-file offset 0x23A), which sets how well the creature
            // learns spells.
            const std::optional<long> score = SourceNumber(value, 0, 25);
            if (!score) return fail("an intelligence line is \"intelligence <0 to 25>\"");
            stats.m_INT = static_cast<uint8_t>(*score);
        } else if (keyword == "gold" || keyword == "xp" || keyword == "experience") {
            // The gold carried (creature-file offset 0x1C), dropped with the creature's items when
            // it dies, the experience its killers' party earns (offset 0x14) and its own (offset
            // 0x18), which a rest encounter counts as the creature's power.
            const std::optional<long> number = SourceNumber(value, 0, 0x7FFFFFFF);
            if (!number) return fail("a " + keyword + " line is \"" + keyword + " <0 to 2147483647>\"");
            (keyword == "gold" ? stats.m_gold
             : keyword == "xp" ? stats.m_xpValue
                               : stats.m_xp) = static_cast<uint32_t>(*number);
        } else if (keyword == "colours") {
            // The gradient rows of the seven colour ranges: metal, minor cloth, main cloth, skin,
            // leather, armour, hair.
            const char* form = "a colours line is \"colours <seven gradient rows 0 to 255>\"";
            if (fields.size() != 8) return fail(form);
            for (size_t i = 0; i < 7; ++i) {
                const std::optional<long> row = SourceNumber(fields[i + 1], 0, 255);
                if (!row) return fail(form);
                stats.m_colors[i] = static_cast<uint8_t>(*row);
            }
        } else if (keyword == "voice") {
            // "voice <entry 0 to 99> <string reference>": one line of the voice set (creature-file
            // offset 0x0A4 + 4 x entry); the slot table "SPEECH" says which slot an entry speaks for.
            const char* form = "a voice line is \"voice <entry 0 to 99> <string reference>\"";
            if (fields.size() != 3) return fail(form);
            const std::optional<long> entry = SourceNumber(fields[1], 0, 99);
            const std::optional<long> reference = SourceNumber(fields[2], 1, 0x7FFFFFFF);
            if (!entry || !reference) return fail(form);
            stats.m_speech[*entry] = static_cast<uint32_t>(*reference);
        } else if (keyword == "portrait") {
            // "portrait <name>": the small portrait (creature-file offset 0x034), a bitmap of
            // images/<name>.portrait.txt.
            const std::string name = Upper(value);
            if (!IsResourceName(name))
                return fail("a portrait line is \"portrait <name of 1 to 8 letters, digits or _>\"");
            std::memcpy(stats.m_portraitSmall, name.data(), name.size());
        } else if (keyword == "largeportrait") {
            // "largeportrait <name>": the large portrait (offset 0x03C) that the creation and record screens
            // show, a bitmap of images/<name>.portrait.txt.
            const std::string name = Upper(value);
            if (!IsResourceName(name))
                return fail("a largeportrait line is \"largeportrait <name of 1 to 8 letters, digits or _>\"");
            std::memcpy(stats.m_portraitLarge, name.data(), name.size());
        } else if (keyword == "scriptname") {
            if (value.empty() || value.size() > 31)
                return fail("a scriptname line is \"scriptname <1 to 31 characters>\"");
            std::memcpy(identity.m_scriptName, value.data(), value.size());
        } else {
            const auto* key = std::find_if(std::begin(identityKeys), std::end(identityKeys),
                                           [&](const char* k) { return keyword == k; });
            if (key == std::end(identityKeys))
                return fail(
                    "expected hp, name, level, allegiance, general, race, class, specifics, gender, "
                    "alignment, script, classscript, scriptname, weapon, ring, quickitem, item, spell, priestspell, "
                    "saves, resistfire, attacks, thac0, ac, intelligence, gold, xp, dialog, colours, voice, "
                    "portrait or "
                    "animation, not "
                    "\"" +
                    line + "\"");
            const std::optional<long> byte = SourceNumber(value, 0, 255);
            if (!byte) return fail("a " + keyword + " line is \"" + keyword + " <0 to 255>\"");
            *identityBytes[key - std::begin(identityKeys)] = static_cast<uint8_t>(*byte);
        }
    }
    if (given.count("hp") == 0) {
        error = fileName + ": a creature gives its hit points (\"hp <1 to 32767>\")";
        return std::nullopt;
    }
    // Each book's level 1 (0 in the file): every spell known, and one memorisation record of
    // them all, whose slots are the copies memorised.
    for (const CBook* book : {&priest, &wizard}) {
        if (book->known.empty()) continue;
        for (const std::string& name : book->known)
            writer.Known(name, 0, book->type);
        writer.Memorized(0, book->type, std::vector<std::string_view>(book->memorised.begin(), book->memorised.end()));
    }
    return writer.Build();
}
