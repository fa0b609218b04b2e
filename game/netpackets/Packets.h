#pragma once
// The game's packets: a 10-byte header and a body by type. On the wire every field is little-endian at a
// fixed offset with nothing between fields (types 6 and 7 have two padding bytes before the body). The
// structs here are the decoded records, not the wire image: Encode writes every byte of the wire form (all
// bytes nobody sets are zero) and Decode reads one, checking the size first.
//
// A library of their own, below both the engine and the network module, which use them.
#include "platform/win32/Types.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

enum : WORD
{
    PACKET_VERSION_REQUEST = 0, // host to client
    PACKET_VERSION_REPLY = 1,   // client to host
    PACKET_VERSION_ANSWER = 2,  // host to client
    PACKET_CHAT = 3,            // client to host
    PACKET_CHAT_RELAY = 4,      // host to every client
    PACKET_PLAYER_INFO = 5,     // host to every client, or to one
    PACKET_GAME_STATE = 6,      // host to client
    PACKET_MOVE_ACTION = 7,     // either way
};

constexpr DWORD GAME_PROTOCOL_VERSION = 101;
constexpr WORD HOST_SENDER_ID = 1000;
constexpr int NET_NAME_LENGTH = 64;  // bytes of a name field, NUL included
constexpr int NET_MAX_PLAYERS = 1;   // one opponent
constexpr int NET_MAX_CHAT_TEXT = 1023;

// Disconnect reasons the host passes when it drops a client.
enum : DWORD
{
    DISCONNECT_REJECTED = 1,
    DISCONNECT_HOST_FULL = 2,
};

// Sizes on the wire.
constexpr std::size_t PACKET_HEADER_SIZE = 10;
constexpr std::size_t VERSION_REQUEST_SIZE = 10;
constexpr std::size_t VERSION_REPLY_SIZE = 78;
constexpr std::size_t VERSION_ANSWER_SIZE = 18;
constexpr std::size_t CHAT_MIN_SIZE = 15; // empty text and its NUL
constexpr std::size_t CHAT_MAX_SIZE = 14 + NET_MAX_CHAT_TEXT + 1;
constexpr std::size_t PLAYER_INFO_SIZE = 82;
// The game state as first laid out is 196 bytes; the turn record that keeps both ends identical follows it
// (GAME_STATE_SIZE in all).
constexpr std::size_t GAME_STATE_BASE_SIZE = 196;
constexpr std::size_t MOVE_ACTION_SIZE = 28;

struct CPacketHeader
{
    WORD wType = 0;
    DWORD dwSequence = 0;
    DWORD dwTime = 0;
};

struct CVersionReplyPacket
{
    CPacketHeader header{PACKET_VERSION_REPLY};
    DWORD dwVersion = GAME_PROTOCOL_VERSION;
    char szName[NET_NAME_LENGTH] = {};
};

struct CVersionAnswerPacket
{
    CPacketHeader header{PACKET_VERSION_ANSWER};
    DWORD bAccepted = 1;
    DWORD dwPlayerId = 0;
};

// Types 3 and 4. On the wire: sender, length (text bytes with the NUL), text and NUL.
struct CChatPacket
{
    CPacketHeader header{PACKET_CHAT};
    WORD wSenderId = 0;
    WORD wLength = 1;
    std::string strText; // without the NUL
};

struct CPlayerInfoPacket
{
    CPacketHeader header{PACKET_PLAYER_INFO};
    DWORD bPresent = 0;
    DWORD dwSlot = 0;
    char szName[NET_NAME_LENGTH] = {};
};

// One step of the turn at the sender: from and to as side-relative points, and whether it hit.
struct CNetStep
{
    std::int32_t nFrom = 0;
    std::int32_t nTo = 0;
    std::int32_t bHit = 0;
};

enum : std::int32_t
{
    NET_MAX_TURN_STEPS = 4,
};

// Type 6. The first block is the position as first laid out; the turn record after it carries what the
// receiving end needs to continue the very same turn (or wait for the very same roll) as the sender.
struct CGameStatePacket
{
    CPacketHeader header{PACKET_GAME_STATE};
    // Bytes 10 and 11 (zero in the first layout): the number of the host's game state this record
    // belongs to, 1..65535; 0 when the sender does not number them.
    WORD wGameNumber = 0;
    std::int32_t nVariant = 0;
    std::int32_t nSenderSide = 0;
    DWORD dwSeed = 0;
    std::int32_t nAbsBoard[24] = {};
    std::int32_t nBorneOff[2] = {};
    std::int32_t nBar[2] = {};
    std::int32_t bHasHome[2] = {};
    std::int32_t bAllHome[2] = {};
    std::int32_t nSide = 0;
    std::int32_t nHeadAllowance = 0;
    std::int32_t nDice[4] = {};
    std::int32_t nDiceLeft = 0;
    std::int32_t nDieValue[2] = {};
    std::int32_t bHolding = 0;
    std::int32_t nHeldFrom = 0;
    // --- turn record ---
    std::int32_t nMoveOffRule = 0;
    std::int32_t nRolls[2] = {};       // rolls counted per side (the move-off rule reads them)
    std::int32_t bWaitingForRoll = 0;  // 1: nSide has not rolled yet (nDieValue are the last dice shown)
    std::int32_t bOpening = 0;         // 1: the dice shown are the opening throw, not a turn's roll
    std::int32_t nNextRoller = 0;
    std::int32_t bGameOver = 0;
    std::int32_t nTurnDice[2] = {};    // the two values of the turn's roll (nDieValue at its start)
    std::int32_t nUserMoves = 0;       // steps made in the turn so far, at most 4
    CNetStep userMoves[NET_MAX_TURN_STEPS];
};

constexpr std::size_t GAME_STATE_SIZE = GAME_STATE_BASE_SIZE + 4 * (1 + 2 + 1 + 1 + 1 + 1 + 2 + 1) +
                                        NET_MAX_TURN_STEPS * 12;

enum : std::int32_t
{
    MOVEACTION_PICKUP = 0,
    MOVEACTION_POINTER = 1,
    MOVEACTION_PUTDOWN = 2,
    MOVEACTION_UNDO = 3,
};

// Type 7.
struct CMoveActionPacket
{
    CPacketHeader header{PACKET_MOVE_ACTION};
    WORD wGameNumber = 0; // bytes 10 and 11: as in the game state; 0 is not numbered
    std::int32_t nAction = 0;
    std::int32_t nPoint = 0;
    float fX = 0.0f;
    float fZ = 0.0f;
};

// Reads the type of a packet of at least two bytes.
bool PeekPacketType(const BYTE* pData, std::size_t nSize, WORD& wType);
// Writes dwSequence and dwTime into a packet's header in place (the packet must be at least 10 bytes).
void StampPacketHeader(BYTE* pData, DWORD dwSequence, DWORD dwTime);

// Encoders write the whole wire image into pOut, which holds at least the type's size; they return the
// number of bytes written. Decoders return false for a size the type does not allow (and leave the rest
// of the record unspecified); the range checks of the game records belong to the game.
std::size_t EncodePacket(const CPacketHeader& h, BYTE* pOut); // type 0: the header alone
std::size_t EncodePacket(const CVersionReplyPacket& p, BYTE* pOut);
std::size_t EncodePacket(const CVersionAnswerPacket& p, BYTE* pOut);
std::size_t EncodePacket(const CChatPacket& p, BYTE* pOut); // writes wLength from the text
std::size_t EncodePacket(const CPlayerInfoPacket& p, BYTE* pOut);
std::size_t EncodePacket(const CGameStatePacket& p, BYTE* pOut);
std::size_t EncodePacket(const CMoveActionPacket& p, BYTE* pOut);

bool DecodePacket(const BYTE* pData, std::size_t nSize, CPacketHeader& h);
bool DecodePacket(const BYTE* pData, std::size_t nSize, CVersionReplyPacket& p); // exactly 78 bytes
bool DecodePacket(const BYTE* pData, std::size_t nSize, CVersionAnswerPacket& p);
// At least 15 bytes; the text runs to its NUL, the end of the packet or 1023 bytes, whichever comes first,
// and wLength is the length found, not the one sent.
bool DecodePacket(const BYTE* pData, std::size_t nSize, CChatPacket& p);
bool DecodePacket(const BYTE* pData, std::size_t nSize, CPlayerInfoPacket& p);
// At least 196 bytes; a packet without the turn record (196 to GAME_STATE_SIZE - 1 bytes) is refused.
bool DecodePacket(const BYTE* pData, std::size_t nSize, CGameStatePacket& p);
bool DecodePacket(const BYTE* pData, std::size_t nSize, CMoveActionPacket& p);

// Copies a UTF-8 text into a fixed field of nField bytes: at most nField - 1 bytes, cut on a character
// boundary, NUL-padded to the end of the field.
void CopyTextField(char* pField, std::size_t nField, std::string_view text);
// The longest prefix of text of at most nMax bytes that ends on a UTF-8 character boundary.
std::string_view CutUtf8(std::string_view text, std::size_t nMax);
