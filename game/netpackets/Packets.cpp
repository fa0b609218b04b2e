// Field-by-field encoders and decoders of the game's packets. Each layout is a list of offsets checked at
// compile time against the packet's size, so a field added or resized in the wrong place fails the build.
#include "game/netpackets/Packets.h"

#include <algorithm>
#include <cstring>

namespace
{
// Header: wType 0..1, dwSequence 2..5, dwTime 6..9.
constexpr std::size_t OFS_TYPE = 0, OFS_SEQUENCE = 2, OFS_TIME = 6;
// The header ends at byte 10: the time field starts at 6 and takes 4 bytes.
static_assert(OFS_TIME + 4 == PACKET_HEADER_SIZE);

// Version reply: dwVersion 10, szName 14..77.
constexpr std::size_t OFS_REPLY_VERSION = 10, OFS_REPLY_NAME = 14;
// 14 + 64 name bytes = 78, so changing NET_NAME_LENGTH without VERSION_REPLY_SIZE stops the build
// here.
static_assert(OFS_REPLY_NAME + NET_NAME_LENGTH == VERSION_REPLY_SIZE);

// Version answer: bAccepted 10, dwPlayerId 14.
constexpr std::size_t OFS_ANSWER_ACCEPTED = 10, OFS_ANSWER_PLAYER = 14;
static_assert(OFS_ANSWER_PLAYER + 4 == VERSION_ANSWER_SIZE);

// Chat: wSenderId 10, wLength 12, text from 14.
constexpr std::size_t OFS_CHAT_SENDER = 10, OFS_CHAT_LENGTH = 12, OFS_CHAT_TEXT = 14;
// The smallest chat is an empty text, which is just its NUL at byte 14, so 15 bytes.
static_assert(OFS_CHAT_TEXT + 1 == CHAT_MIN_SIZE);

// Player info: bPresent 10, dwSlot 14, szName 18..81.
constexpr std::size_t OFS_INFO_PRESENT = 10, OFS_INFO_SLOT = 14, OFS_INFO_NAME = 18;
static_assert(OFS_INFO_NAME + NET_NAME_LENGTH == PLAYER_INFO_SIZE);

// Game state: the game number in bytes 10 and 11 (padding in the first layout), then 46 int32 fields to byte
// 196, then the turn record.
constexpr std::size_t OFS_BODY = 12;
// The body starts at 12 with nVariant (12), nSenderSide (16) and dwSeed (20), so the 24 board
// points begin at 24.
constexpr std::size_t OFS_STATE_BOARD = 24, OFS_STATE_BORNE_OFF = 120, OFS_STATE_SIDE = 152;
constexpr std::size_t OFS_STATE_DICE = 160, OFS_STATE_DIE_VALUE = 180, OFS_STATE_HELD_FROM = 192;
constexpr std::size_t OFS_STATE_TURN = 196, OFS_STATE_STEPS = 236;
static_assert(OFS_STATE_BOARD + 24 * 4 == OFS_STATE_BORNE_OFF);
static_assert(OFS_STATE_BORNE_OFF + 4 * 8 == OFS_STATE_SIDE);
static_assert(OFS_STATE_SIDE + 8 == OFS_STATE_DICE);
// The dice block is four values (16 bytes) plus nDiceLeft (4), so 160 + 20 = 180.
static_assert(OFS_STATE_DICE + 16 + 4 == OFS_STATE_DIE_VALUE);
// Two die values (8 bytes) plus bHolding (4): 180 + 12 = 192, where nHeldFrom sits.
static_assert(OFS_STATE_DIE_VALUE + 8 + 4 == OFS_STATE_HELD_FROM);
static_assert(OFS_STATE_HELD_FROM + 4 == GAME_STATE_BASE_SIZE && OFS_STATE_TURN == GAME_STATE_BASE_SIZE);
static_assert(OFS_STATE_TURN + 10 * 4 == OFS_STATE_STEPS);
// 236 + 4 steps of 12 bytes = 284, the full game-state size.
static_assert(OFS_STATE_STEPS + NET_MAX_TURN_STEPS * 12 == GAME_STATE_SIZE);

// Move action: nAction 12, nPoint 16, fX 20, fZ 24.
constexpr std::size_t OFS_MOVE_Z = 24;
// nAction 12, nPoint 16, fX 20, fZ 24, so the record ends at 28.
static_assert(OFS_MOVE_Z + 4 == MOVE_ACTION_SIZE);

// Appends little-endian values at a running position in a caller's buffer. It checks no bounds, so
// the buffer must hold every byte the encoder writes.
class CWriter
{
public:
    CWriter(BYTE* p, std::size_t at = 0) : m_p(p), m_at(at) {}
    void U16(WORD v)
    {
        m_p[m_at++] = static_cast<BYTE>(v);
        m_p[m_at++] = static_cast<BYTE>(v >> 8);
    }
    void U32(DWORD v)
    {
        for (int i = 0; i < 4; ++i)
            m_p[m_at++] = static_cast<BYTE>(v >> (8 * i));
    }
    // Two's complement bits go out unchanged, so -1 is written as FF FF FF FF.
    void I32(std::int32_t v) { U32(static_cast<DWORD>(v)); }
    void F32(float f)
    {
        // The float's bit pattern is sent as an integer; on IEEE floats 1.0f becomes 0x3F800000,
        // written 00 00 80 3F.
        DWORD v;
        std::memcpy(&v, &f, sizeof v);
        U32(v);
    }
    void Bytes(const void* p, std::size_t n)
    {
        std::memcpy(m_p + m_at, p, n);
        m_at += n;
    }
    std::size_t At() const { return m_at; }

private:
    BYTE* m_p;
    std::size_t m_at;
};

// Mirror of CWriter: it reads little-endian values at a running position and checks no bounds, so
// each decoder checks the size before reading.
class CReader
{
public:
    CReader(const BYTE* p, std::size_t at = 0) : m_p(p), m_at(at) {}
    WORD U16()
    {
        const WORD v = static_cast<WORD>(m_p[m_at] | (m_p[m_at + 1] << 8));
        m_at += 2;
        return v;
    }
    DWORD U32()
    {
        DWORD v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<DWORD>(m_p[m_at + i]) << (8 * i);
        m_at += 4;
        return v;
    }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    float F32()
    {
        const DWORD v = U32();
        float f;
        std::memcpy(&f, &v, sizeof f);
        return f;
    }
    // A fixed text field: up to its NUL, always NUL-terminated in the record.
    void Name(char (&field)[NET_NAME_LENGTH])
    {
        // All 64 bytes are taken before the NUL is forced, so the position moves by the field's
        // full width whatever the name's length.
        std::memcpy(field, m_p + m_at, NET_NAME_LENGTH);
        field[NET_NAME_LENGTH - 1] = '\0';
        const std::size_t n = std::strlen(field);
        // Zeroes everything after the first NUL so wire bytes beyond the name never stay in the
        // record.
        std::memset(field + n, 0, NET_NAME_LENGTH - n);
        m_at += NET_NAME_LENGTH;
    }
    std::size_t At() const { return m_at; }

private:
    const BYTE* m_p;
    std::size_t m_at;
};

void WriteHeader(CWriter& w, const CPacketHeader& h, WORD wType)
{
    w.U16(wType);
    w.U32(h.dwSequence);
    w.U32(h.dwTime);
}

// The type is stored as read; no decoder compares it with its own type.
void ReadHeader(CReader& r, CPacketHeader& h)
{
    h.wType = r.U16();
    h.dwSequence = r.U32();
    h.dwTime = r.U32();
}
} // namespace

std::string_view CutUtf8(std::string_view text, std::size_t nMax)
{
    // Example for the loop below: "aé" is 61 C3 A9 and nMax is 2. text[2] = A9 is a continuation
    // byte, so n drops to 1 and "a" is returned. Reading text[n] is in range because size > nMax
    // here.
    if (text.size() <= nMax) return text;
    std::size_t n = nMax;
    // Step back over continuation bytes so the cut falls before a character's lead byte.
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    return text.substr(0, n);
}

void CopyTextField(char* pField, std::size_t nField, std::string_view text)
{
    // Zeroing first gives NUL padding to the end and an all-zero field when nField is 0.
    std::memset(pField, 0, nField);
    if (nField == 0) return;
    // Text after an embedded NUL is dropped, since a reader would stop there anyway.
    const std::size_t nul = text.find('\0');
    if (nul != std::string_view::npos) text = text.substr(0, nul);
    // One byte is kept back, so a 64-byte field holds at most 63 text bytes and always ends in
    // NUL.
    const std::string_view cut = CutUtf8(text, nField - 1);
    std::memcpy(pField, cut.data(), cut.size());
}

bool PeekPacketType(const BYTE* pData, std::size_t nSize, WORD& wType)
{
    if (!pData || nSize < 2) return false;
    // This is the same byte order as CReader::U16, without needing a full header.
    wType = static_cast<WORD>(pData[0] | (pData[1] << 8));
    return true;
}

void StampPacketHeader(BYTE* pData, DWORD dwSequence, DWORD dwTime)
{
    // Writing starts at offset 2, so the type is left as it is and bytes 2..9 are overwritten.
    CWriter w(pData, OFS_SEQUENCE);
    w.U32(dwSequence);
    w.U32(dwTime);
}

std::size_t EncodePacket(const CPacketHeader& h, BYTE* pOut)
{
    CWriter w(pOut);
    // Writes h.wType as stored and returns 10.
    WriteHeader(w, h, h.wType);
    return w.At();
}

std::size_t EncodePacket(const CVersionReplyPacket& p, BYTE* pOut)
{
    CWriter w(pOut);
    WriteHeader(w, p.header, PACKET_VERSION_REPLY);
    w.U32(p.dwVersion);
    char name[NET_NAME_LENGTH];
    // strnlen bounds the scan to the array, so a szName filling all 64 bytes with no NUL is still
    // read safely, then cut to 63 bytes.
    CopyTextField(name, sizeof name, std::string_view(p.szName, strnlen(p.szName, sizeof p.szName)));
    w.Bytes(name, sizeof name);
    return w.At();
}

std::size_t EncodePacket(const CVersionAnswerPacket& p, BYTE* pOut)
{
    CWriter w(pOut);
    WriteHeader(w, p.header, PACKET_VERSION_ANSWER);
    w.U32(p.bAccepted);
    w.U32(p.dwPlayerId);
    return w.At();
}

std::size_t EncodePacket(const CChatPacket& p, BYTE* pOut)
{
    std::string_view text = p.strText;
    const std::size_t nul = text.find('\0');
    if (nul != std::string_view::npos) text = text.substr(0, nul);
    text = CutUtf8(text, NET_MAX_CHAT_TEXT);
    CWriter w(pOut);
    // Any header type other than the relay type is sent as a plain chat.
    WriteHeader(w, p.header, p.header.wType == PACKET_CHAT_RELAY ? PACKET_CHAT_RELAY : PACKET_CHAT);
    w.U16(p.wSenderId);
    // The length counts the NUL: "hi" gives 3, and the 1023-byte cap keeps it at most 1024, which
    // fits a WORD.
    w.U16(static_cast<WORD>(text.size() + 1));
    w.Bytes(text.data(), text.size());
    const BYTE nulByte = 0;
    w.Bytes(&nulByte, 1);
    return w.At();
}

std::size_t EncodePacket(const CPlayerInfoPacket& p, BYTE* pOut)
{
    CWriter w(pOut);
    WriteHeader(w, p.header, PACKET_PLAYER_INFO);
    w.U32(p.bPresent);
    w.U32(p.dwSlot);
    char name[NET_NAME_LENGTH];
    CopyTextField(name, sizeof name, std::string_view(p.szName, strnlen(p.szName, sizeof p.szName)));
    w.Bytes(name, sizeof name);
    return w.At();
}

std::size_t EncodePacket(const CGameStatePacket& p, BYTE* pOut)
{
    // Clears the whole 284 bytes so any byte no field covers goes out as zero.
    std::memset(pOut, 0, GAME_STATE_SIZE);
    CWriter w(pOut);
    WriteHeader(w, p.header, PACKET_GAME_STATE);
    w.U16(p.wGameNumber);
    // Restarts at OFS_BODY so the body's place comes from the checked offset rather than from the
    // bytes written before it.
    w = CWriter(pOut, OFS_BODY);
    w.I32(p.nVariant);
    w.I32(p.nSenderSide);
    w.U32(p.dwSeed);
    for (std::int32_t v : p.nAbsBoard)
        w.I32(v);
    // Writes side 0 then side 1 of each pair in this order, filling bytes 120..151.
    for (const auto* pair : {p.nBorneOff, p.nBar, p.bHasHome, p.bAllHome})
        for (int s = 0; s < 2; ++s)
            w.I32(pair[s]);
    w.I32(p.nSide);
    w.I32(p.nHeadAllowance);
    for (std::int32_t v : p.nDice)
        w.I32(v);
    w.I32(p.nDiceLeft);
    w.I32(p.nDieValue[0]);
    w.I32(p.nDieValue[1]);
    w.I32(p.bHolding);
    w.I32(p.nHeldFrom);
    w.I32(p.nMoveOffRule);
    w.I32(p.nRolls[0]);
    w.I32(p.nRolls[1]);
    w.I32(p.bWaitingForRoll);
    w.I32(p.bOpening);
    w.I32(p.nNextRoller);
    w.I32(p.bGameOver);
    w.I32(p.nTurnDice[0]);
    w.I32(p.nTurnDice[1]);
    w.I32(p.nUserMoves);
    // All four step slots are written whatever nUserMoves says.
    for (const CNetStep& s : p.userMoves)
    {
        w.I32(s.nFrom);
        w.I32(s.nTo);
        w.I32(s.bHit);
    }
    return w.At();
}

std::size_t EncodePacket(const CMoveActionPacket& p, BYTE* pOut)
{
    CWriter w(pOut);
    WriteHeader(w, p.header, PACKET_MOVE_ACTION);
    // The game number fills bytes 10..11, so nAction lands at 12 with no reseek.
    w.U16(p.wGameNumber);
    w.I32(p.nAction);
    w.I32(p.nPoint);
    w.F32(p.fX);
    w.F32(p.fZ);
    return w.At();
}

bool DecodePacket(const BYTE* pData, std::size_t nSize, CPacketHeader& h)
{
    // Longer inputs are accepted; only the first 10 bytes are read.
    if (!pData || nSize < PACKET_HEADER_SIZE) return false;
    CReader r(pData);
    ReadHeader(r, h);
    return true;
}

bool DecodePacket(const BYTE* pData, std::size_t nSize, CVersionReplyPacket& p)
{
    // Exact size: a reply with any extra or missing byte is refused.
    if (!pData || nSize != VERSION_REPLY_SIZE) return false;
    CReader r(pData);
    ReadHeader(r, p.header);
    p.dwVersion = r.U32();
    r.Name(p.szName);
    return true;
}

bool DecodePacket(const BYTE* pData, std::size_t nSize, CVersionAnswerPacket& p)
{
    if (!pData || nSize != VERSION_ANSWER_SIZE) return false;
    CReader r(pData);
    ReadHeader(r, p.header);
    p.bAccepted = r.U32();
    p.dwPlayerId = r.U32();
    return true;
}

bool DecodePacket(const BYTE* pData, std::size_t nSize, CChatPacket& p)
{
    // Takes any size from 15 up; the text may stop short of its NUL at the packet's end.
    if (!pData || nSize < CHAT_MIN_SIZE) return false;
    CReader r(pData);
    ReadHeader(r, p.header);
    p.wSenderId = r.U16();
    r.U16(); // the sender's length is not trusted: the text ends at its NUL or the packet's end
    const char* pText = reinterpret_cast<const char*>(pData + OFS_CHAT_TEXT);
    // Bytes available past offset 14, capped at 1023; the first check keeps this at least 1.
    const std::size_t nAvail = std::min<std::size_t>(nSize - OFS_CHAT_TEXT, NET_MAX_CHAT_TEXT);
    p.strText.assign(CutUtf8(std::string_view(pText, strnlen(pText, nAvail)), NET_MAX_CHAT_TEXT));
    // Rebuilt from the text kept: "hi" gives 3.
    p.wLength = static_cast<WORD>(p.strText.size() + 1);
    return true;
}

bool DecodePacket(const BYTE* pData, std::size_t nSize, CPlayerInfoPacket& p)
{
    if (!pData || nSize < PLAYER_INFO_SIZE) return false;
    CReader r(pData);
    ReadHeader(r, p.header);
    p.bPresent = r.U32();
    p.dwSlot = r.U32();
    r.Name(p.szName);
    return true;
}

bool DecodePacket(const BYTE* pData, std::size_t nSize, CGameStatePacket& p)
{
    // Anything under 284 bytes is refused, including a 196-byte packet without the turn record.
    if (!pData || nSize < GAME_STATE_SIZE) return false;
    CReader r(pData);
    ReadHeader(r, p.header);
    p.wGameNumber = r.U16();
    // Reseeks to 12 so reading follows the same offsets as the encoder.
    r = CReader(pData, OFS_BODY);
    p.nVariant = r.I32();
    p.nSenderSide = r.I32();
    p.dwSeed = r.U32();
    for (std::int32_t& v : p.nAbsBoard)
        v = r.I32();
    for (auto* pair : {p.nBorneOff, p.nBar, p.bHasHome, p.bAllHome})
        for (int s = 0; s < 2; ++s)
            pair[s] = r.I32();
    p.nSide = r.I32();
    p.nHeadAllowance = r.I32();
    for (std::int32_t& v : p.nDice)
        v = r.I32();
    p.nDiceLeft = r.I32();
    p.nDieValue[0] = r.I32();
    p.nDieValue[1] = r.I32();
    p.bHolding = r.I32();
    p.nHeldFrom = r.I32();
    p.nMoveOffRule = r.I32();
    p.nRolls[0] = r.I32();
    p.nRolls[1] = r.I32();
    p.bWaitingForRoll = r.I32();
    p.bOpening = r.I32();
    p.nNextRoller = r.I32();
    p.bGameOver = r.I32();
    p.nTurnDice[0] = r.I32();
    p.nTurnDice[1] = r.I32();
    p.nUserMoves = r.I32();
    // nUserMoves is not bounded here; all four slots are read regardless of its value.
    for (CNetStep& s : p.userMoves)
    {
        s.nFrom = r.I32();
        s.nTo = r.I32();
        s.bHit = r.I32();
    }
    return true;
}

bool DecodePacket(const BYTE* pData, std::size_t nSize, CMoveActionPacket& p)
{
    if (!pData || nSize < MOVE_ACTION_SIZE) return false;
    CReader r(pData);
    ReadHeader(r, p.header);
    p.wGameNumber = r.U16();
    // As in the game state, the body is read from offset 12; the packet must be at least 28 bytes.
    r = CReader(pData, OFS_BODY);
    p.nAction = r.I32();
    p.nPoint = r.I32();
    p.fX = r.F32();
    p.fZ = r.F32();
    return true;
}
