// The packets' wire images byte for byte, the decoders' size rules, the text fields and the shared log.
#include "game/net/NetShared.h"
#include "game/netpackets/Packets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<BYTE>;

// Little-endian helpers for writing expected images by hand.
void Put16(Bytes& b, unsigned v)
{
    // Writes the low byte first, then the next one: Put16(b, 0x0304) appends 04 03; any bits above
    // the lowest 16 are dropped.
    b.push_back(static_cast<BYTE>(v));
    b.push_back(static_cast<BYTE>(v >> 8));
}
void Put32(Bytes& b, std::uint32_t v)
{
    // Shifts by 0, 8, 16 and 24, so 0x01020304 becomes 04 03 02 01 whatever the host's byte order.
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<BYTE>(v >> (8 * i)));
}
void PutText(Bytes& b, const char* s, std::size_t field)
{
    // Copies at most field bytes and pads the rest with zeros: "Anna" in 64 gives 4 letters and 60
    // zeros. A text as long as the field gets no NUL.
    const std::size_t n = std::strlen(s);
    for (std::size_t i = 0; i < field; ++i)
        b.push_back(i < n ? static_cast<BYTE>(s[i]) : 0);
}
// Every image starts with these 10 bytes: a 16-bit type, then the 32-bit sequence and time, both
// zero unless given.
Bytes Header(unsigned type, std::uint32_t seq = 0, std::uint32_t time = 0)
{
    Bytes b;
    Put16(b, type);
    Put32(b, seq);
    Put32(b, time);
    return b;
}

// Both sides are functions, so each case builds its bytes only when the loop compares them, and a
// check inside a builder is reported then.
struct GoldenCase
{
    const char* name;
    std::function<Bytes()> encode;
    std::function<Bytes()> expected;
};

// The buffer starts filled with 0xCD, so any byte the encoder skips shows in the comparison
// instead of passing as zero. It is then cut to the length EncodePacket returns, which must not
// pass 2048.
template <class T> Bytes Encode(const T& p)
{
    Bytes out(2048, 0xCD);
    out.resize(EncodePacket(p, out.data()));
    return out;
}
} // namespace

TEST(Packets, GoldenBytesOfEveryType)
{
    const GoldenCase cases[] = {
        {"version request", [] { return Encode(CPacketHeader{PACKET_VERSION_REQUEST}); },
         [] { return Header(0); }},
        {"version reply",
         [] {
             CVersionReplyPacket p;
             p.header.dwSequence = 0x01020304;
             p.header.dwTime = 1500;
             CopyTextField(p.szName, sizeof p.szName, "Anna");
             return Encode(p);
         },
         [] {
             Bytes b = Header(1, 0x01020304, 1500);
             // The encoder writes 101 here without being told to; 10 + 4 + 64 gives the 78 bytes
             // checked below.
             Put32(b, 101);
             PutText(b, "Anna", 64);
             return b;
         }},
        {"version answer",
         [] {
             CVersionAnswerPacket p;
             p.dwPlayerId = 0;
             return Encode(p);
         },
         [] {
             Bytes b = Header(2);
             // Only the player id was set, so the 1 before it comes from the encoder itself: 10 +
             // 4 + 4 = 18 bytes.
             Put32(b, 1);
             Put32(b, 0);
             return b;
         }},
        {"chat of three characters",
         [] {
             CChatPacket p;
             p.wSenderId = 7;
             p.strText = "abc";
             return Encode(p);
         },
         [] {
             Bytes b = Header(3);
             Put16(b, 7);
             // The length counts the NUL: "abc" gives 4, and the text is written with that NUL.
             Put16(b, 4);
             PutText(b, "abc", 4);
             return b;
         }},
        {"host chat relay of two letters",
         [] {
             CChatPacket p;
             p.header.wType = PACKET_CHAT_RELAY;
             p.wSenderId = HOST_SENDER_ID;
             p.strText = "hi";
             return Encode(p);
         },
         [] {
             Bytes b = Header(4);
             // HOST_SENDER_ID goes on the wire as 1000, and the relay differs from a chat only by
             // its type, 4.
             Put16(b, 1000);
             Put16(b, 3);
             PutText(b, "hi", 3);
             return b;
         }},
        {"player info",
         [] {
             CPlayerInfoPacket p;
             p.bPresent = 1;
             p.dwSlot = 0;
             CopyTextField(p.szName, sizeof p.szName, "Boris");
             return Encode(p);
         },
         [] {
             Bytes b = Header(5);
             Put32(b, 1);
             Put32(b, 0);
             PutText(b, "Boris", 64);
             return b;
         }},
        {"game state",
         [] {
             CGameStatePacket p;
             p.nVariant = 1;
             p.nSenderSide = 0;
             p.dwSeed = 0xA1B2C3D4;
             p.nAbsBoard[0] = -15;
             p.nAbsBoard[23] = 15;
             p.nBorneOff[1] = 2;
             p.nBar[0] = 3;
             p.bHasHome[1] = 1;
             p.bAllHome[0] = 1;
             p.nSide = 1;
             p.nHeadAllowance = 2;
             p.nDice[0] = 5;
             p.nDice[3] = 5;
             p.nDiceLeft = 2;
             p.nDieValue[0] = 5;
             p.nDieValue[1] = 5;
             p.bHolding = 1;
             p.nHeldFrom = -1;
             p.nMoveOffRule = 2;
             p.nRolls[0] = 9;
             p.nRolls[1] = 8;
             p.nNextRoller = 0;
             p.nTurnDice[0] = 5;
             p.nTurnDice[1] = 5;
             p.nUserMoves = 1;
             p.userMoves[0] = CNetStep{0, 5, 1};
             return Encode(p);
         },
         [] {
             Bytes b = Header(6);
             // Two zero bytes after the 10-byte header put the 32-bit fields on 4-byte offsets;
             // the move action below has the same pair.
             Put16(b, 0); // padding
             Put32(b, 1);
             Put32(b, 0);
             Put32(b, 0xA1B2C3D4);
             for (int a = 0; a < 24; ++a)
                 Put32(b, a == 0 ? static_cast<std::uint32_t>(-15) : a == 23 ? 15 : 0);
             for (std::uint32_t v : {0u, 2u, 3u, 0u, 0u, 1u, 1u, 0u})
                 Put32(b, v); // borne off, bar, has home, all home
             Put32(b, 1);     // side
             Put32(b, 2);     // head allowance
             for (std::uint32_t v : {5u, 0u, 0u, 5u})
                 Put32(b, v);
             Put32(b, 2); // dice left
             Put32(b, 5);
             Put32(b, 5);
             Put32(b, 1);
             // A held-from of -1 goes out as its two's complement, all four bytes 0xFF.
             Put32(b, 0xFFFFFFFF); // the bar
             // The part before the turn record is 196 bytes: 12 + 3 * 4 + 24 * 4 + 8 * 4 + 2 * 4 +
             // 4 * 4 + 4 + 2 * 4 + 2 * 4 = 196.
             EXPECT_EQ(b.size(), 196u);
             // The ten values of the turn record, in wire order; the zeros are fields this case
             // leaves unset.
             for (std::uint32_t v : {2u, 9u, 8u, 0u, 0u, 0u, 0u, 5u, 5u, 1u})
                 Put32(b, v); // the turn record
             // One step of three values is set, and nine zeros fill three more, so the whole image
             // is 196 + 40 + 48 = 284 bytes, which the sizes test then requires of
             // GAME_STATE_SIZE.
             for (std::uint32_t v : {0u, 5u, 1u})
                 Put32(b, v);
             for (int i = 0; i < 9; ++i)
                 Put32(b, 0);
             return b;
         }},
        {"move action",
         [] {
             CMoveActionPacket p;
             p.nAction = MOVEACTION_PICKUP;
             p.nPoint = 23;
             p.fX = 1.0f;
             p.fZ = -2.5f;
             return Encode(p);
         },
         [] {
             Bytes b = Header(7);
             Put16(b, 0);
             Put32(b, 0);
             Put32(b, 23);
             // The IEEE-754 bit patterns of 1.0f and -2.5f, written as integers so the check is
             // exact to the bit.
             Put32(b, 0x3F800000);
             Put32(b, 0xC0200000);
             return b;
         }},
    };
    for (const GoldenCase& c : cases)
        EXPECT_EQ(c.encode(), c.expected()) << c.name;
}

TEST(Packets, SizesOnTheWire)
{
    EXPECT_EQ(Encode(CVersionReplyPacket{}).size(), 78u);
    EXPECT_EQ(Encode(CVersionAnswerPacket{}).size(), 18u);
    EXPECT_EQ(Encode(CPlayerInfoPacket{}).size(), 82u);
    EXPECT_EQ(Encode(CGameStatePacket{}).size(), GAME_STATE_SIZE);
    EXPECT_EQ(Encode(CMoveActionPacket{}).size(), 28u);
    CChatPacket chat;
    chat.strText = std::string(2000, 'x');
    // A 2000-character text is longer than the limit, so the encoded size stops at CHAT_MAX_SIZE
    // instead of growing with the text.
    EXPECT_EQ(Encode(chat).size(), CHAT_MAX_SIZE) << "a chat text is cut to 1023 bytes";
}

TEST(Packets, RoundTripsThroughTheDecoders)
{
    CGameStatePacket state;
    state.nVariant = 2;
    state.dwSeed = 77;
    state.nAbsBoard[11] = -15;
    state.nRolls[1] = 4;
    state.userMoves[3] = CNetStep{-1, 24, 0};
    BYTE wire[GAME_STATE_SIZE];
    EncodePacket(state, wire);
    CGameStatePacket back;
    ASSERT_TRUE(DecodePacket(wire, sizeof wire, back));
    EXPECT_EQ(back.nVariant, 2);
    EXPECT_EQ(back.dwSeed, 77u);
    EXPECT_EQ(back.nAbsBoard[11], -15);
    EXPECT_EQ(back.nRolls[1], 4);
    // A negative step value comes back as -1, so the decoder reads these fields as signed.
    EXPECT_EQ(back.userMoves[3].nFrom, -1);
    EXPECT_EQ(back.userMoves[3].nTo, 24);
    // 196 bytes hold the whole fixed part, yet without the turn record the decoder refuses the
    // state.
    EXPECT_FALSE(DecodePacket(wire, GAME_STATE_BASE_SIZE, back)) << "a state without its turn record";

    CMoveActionPacket move;
    move.nAction = MOVEACTION_UNDO;
    BYTE m[MOVE_ACTION_SIZE];
    EncodePacket(move, m);
    CMoveActionPacket mback;
    EXPECT_TRUE(DecodePacket(m, sizeof m, mback));
    EXPECT_EQ(mback.nAction, MOVEACTION_UNDO);
    // One byte short of 28 is refused as well.
    EXPECT_FALSE(DecodePacket(m, sizeof m - 1, mback));

    // The buffer is one byte longer than the reply, so a 79-byte decode reads real bytes and fails
    // only on its size.
    BYTE reply[VERSION_REPLY_SIZE + 1] = {};
    CVersionReplyPacket r;
    EXPECT_FALSE(DecodePacket(reply, 77, r)) << "a version reply is exactly 78 bytes";
    EXPECT_FALSE(DecodePacket(reply, 79, r));
    EXPECT_TRUE(DecodePacket(reply, 78, r));
}

TEST(Packets, ChatTextIsReadToItsNulOrThePacketEnd)
{
    struct Case
    {
        const char* name;
        // The declared length on the wire differs from the text in all three cases, so the decoder
        // must find the text's end itself.
        Bytes wire;
        std::string text;
    } cases[] = {
        {"NUL inside", [] { Bytes b = Header(3); Put16(b, 1); Put16(b, 99); PutText(b, "ab", 6); return b; }(), "ab"},
        {"no NUL", [] { Bytes b = Header(3); Put16(b, 1); Put16(b, 9); for (char c : std::string("xyz")) b.push_back(c); return b; }(), "xyz"},
        {"length larger than the packet", [] { Bytes b = Header(3); Put16(b, 1); Put16(b, 60000); b.push_back('q'); return b; }(), "q"},
    };
    for (const Case& c : cases)
    {
        CChatPacket p;
        ASSERT_TRUE(DecodePacket(c.wire.data(), c.wire.size(), p)) << c.name;
        EXPECT_EQ(p.strText, c.text) << c.name;
        EXPECT_EQ(p.wLength, c.text.size() + 1) << c.name << ": the length is recomputed";
    }
    // A header, sender and length with no text byte at all, 14 bytes in all, is refused.
    Bytes tooShort = Header(3);
    Put16(tooShort, 1);
    Put16(tooShort, 1);
    CChatPacket p;
    EXPECT_FALSE(DecodePacket(tooShort.data(), tooShort.size(), p));
}

TEST(Packets, TextsAreCutOnACharacterBoundary)
{
    // 100 characters give the first 63 and a NUL; a two-byte letter across the limit is left out whole.
    char field[NET_NAME_LENGTH];
    // Of 100 bytes the field takes 63, and its last byte stays NUL.
    CopyTextField(field, sizeof field, std::string(100, 'n'));
    EXPECT_EQ(std::string(field), std::string(63, 'n'));
    // The two-byte letter would take bytes 62 and 63, leaving no room for the NUL, so neither of
    // its bytes is copied.
    const std::string cyr = std::string(62, 'a') + "\xD0\x96"; // 62 + one two-byte letter = 64 bytes
    CopyTextField(field, sizeof field, cyr);
    EXPECT_EQ(std::string(field), std::string(62, 'a'));
    EXPECT_EQ(field[63], 0);
    // Two three-byte characters cut to 4 bytes keep only the first, since the second would end at
    // byte 6.
    EXPECT_EQ(CutUtf8("\xE2\x82\xAC\xE2\x82\xAC", 4), "\xE2\x82\xAC");
}

TEST(NetShared, LogKeepsWholeLinesWithinItsBuffer)
{
    TakeLogText();
    // Fill to 65530 bytes in use: 4 characters (4 + 2 bytes) still fit, 5 do not.
    const std::string chunk(999, 'x'); // 1000 bytes a line
    // Each line is 999 characters plus its newline: 65 lines give 65000 bytes, and the 529-byte
    // line with its newline brings it to 65530.
    for (int i = 0; i < 65; ++i)
        AppendLogLine(chunk);
    AppendLogLine(std::string(529, 'y'));
    ASSERT_EQ(g_nLogLength, 65530);
    // "12345" needs 6 bytes with its newline and would reach 65536, so it is dropped whole; "1234"
    // needs 5 and fills the log to 65535.
    AppendLogLine("12345");
    EXPECT_EQ(g_nLogLength, 65530) << "a 5-character line is dropped";
    AppendLogLine("1234");
    EXPECT_EQ(g_nLogLength, 65535);
    // Byte 65535 holds the NUL, so the log keeps 65535 characters plus its terminator.
    EXPECT_EQ(g_szLog[65535], '\0');
    const std::string all = TakeLogText();
    EXPECT_EQ(all.size(), 65535u);
    EXPECT_EQ(all.substr(all.size() - 5), "1234\n");
    AppendLogLine("again");
    EXPECT_EQ(TakeLogText(), "again\n") << "lines are taken again once the window drained the log";
}

TEST(NetShared, ChatLinesWaitingAreBoundedAndTakenAgainOnceDrained)
{
    // A flood of 100,000 lines that nothing drains keeps only the first that fit, as the log does.
    TakeChatLines();
    // Nothing drains the lines, so those past the limit are dropped instead of pushing out older
    // ones: the last kept is number NET_CHAT_LINES_WAITING - 1.
    for (int i = 0; i < 100000; ++i)
        AppendChatLine("line " + std::to_string(i));
    const std::vector<std::string> lines = TakeChatLines();
    ASSERT_EQ(lines.size(), NET_CHAT_LINES_WAITING);
    EXPECT_EQ(lines.back(), "line " + std::to_string(NET_CHAT_LINES_WAITING - 1));
    AppendChatLine("again");
    EXPECT_EQ(TakeChatLines(), std::vector<std::string>{"again"});
}

TEST(NetShared, PeerTextCannotForgeRows)
{
    // A control character becomes one '?', so a peer's text cannot start a row of its own.
    EXPECT_EQ(PeerText("hi\nSERVER: fake"), "hi?SERVER: fake");
    EXPECT_EQ(PeerText("a\rb\tc\x7f"), "a?b?c?");
    // A multi-byte line break becomes one '?', while each byte that is not UTF-8 becomes a '?' of
    // its own.
    EXPECT_EQ(PeerText("\xC2\x85x"), "?x") << "C1 next-line";
    EXPECT_EQ(PeerText("\xE2\x80\xA8"), "?") << "line separator";
    EXPECT_EQ(PeerText("\xFF\xD0"), "??") << "bytes that are not UTF-8";
    EXPECT_EQ(PeerText("Привет"), "Привет");
    // A formatted line with a peer's long text is cut at 255 bytes on a character boundary.
    TakeLogText();
    // "Name: " and 300 letters are cut to 255 bytes, and the newline brings the taken text to 256.
    AppendLogLineF("Name: %s", PeerText(std::string(300, 'z')).c_str());
    EXPECT_EQ(TakeLogText().size(), 256u);
}

TEST(NetShared, SessionNameConvertsBothWays)
{
    SetSessionName("Партия №1");
    EXPECT_EQ(GetSessionName(), "Партия №1");
    SetSessionName(std::string(400, 's'));
    // 400 characters come back as 255.
    EXPECT_EQ(GetSessionName().size(), 255u);
    // Sets a short name again, so the 255-character one is not the name left for later tests.
    SetSessionName("TestGameServer Session");
}
