// The records this end sends to the peer: the whole game state (the host, at each new game) and one move
// record for each action of the local player. The network layer stamps the header's sequence and time;
// the game writes the type and leaves every other header byte zero. Fields are little-endian.
#include "game/engine/Game.h"

#include <cstring>

namespace
{
constexpr std::uint16_t PACKET_GAME_STATE = 6;
constexpr std::uint16_t PACKET_MOVE_ACTION = 7;
constexpr std::size_t GAME_STATE_SIZE = 196;
constexpr std::size_t MOVE_ACTION_SIZE = 28;
constexpr std::size_t BODY_OFFSET = 12; // behind the 10-byte header and two padding bytes

class CPacketWriter
{
public:
    CPacketWriter(BYTE* pData, std::uint16_t wType) : m_pData(pData)
    {
        m_pData[0] = static_cast<BYTE>(wType & 0xff);
        m_pData[1] = static_cast<BYTE>(wType >> 8);
    }
    void PutU32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            m_pData[m_nAt++] = static_cast<BYTE>(v >> (8 * i));
    }
    void PutI32(std::int32_t v) { PutU32(static_cast<std::uint32_t>(v)); }
    void PutFloat(float f)
    {
        std::uint32_t v;
        std::memcpy(&v, &f, sizeof v);
        PutU32(v);
    }
    std::size_t Size() const { return m_nAt; }

private:
    BYTE* m_pData;
    std::size_t m_nAt = BODY_OFFSET;
};
} // namespace

void CGame::SendGameState()
{
    BYTE data[GAME_STATE_SIZE] = {};
    CPacketWriter w(data, PACKET_GAME_STATE);
    const DWORD dwSeed = NextRandom();
    w.PutI32(m_pos.nVariant);
    w.PutI32(m_nHumanSide);
    w.PutU32(dwSeed);
    for (int a = 0; a < BOARD_POINTS; ++a)
        w.PutI32(m_nAbsBoard[a]);
    for (const auto* field : {m_pos.nBorneOff, m_pos.nBar, m_pos.bHasHome, m_pos.bAllHome})
        for (int s = 0; s < 2; ++s)
            w.PutI32(field[s]);
    w.PutI32(m_pos.nSide);
    w.PutI32(m_pos.nHeadAllowance);
    for (int k = 0; k < MAX_DICE_MOVES; ++k)
        w.PutI32(m_pos.nDice[k]);
    w.PutI32(m_pos.nDiceLeft);
    w.PutI32(m_nDieValue[0]);
    w.PutI32(m_nDieValue[1]);
    w.PutI32(m_bHolding);
    w.PutI32(m_nHeldFrom);
    m_pHost->SendGamePacket(data, w.Size());
}

void CGame::SendMoveAction(int nAction, int nPoint, float fX, float fZ)
{
    BYTE data[MOVE_ACTION_SIZE] = {};
    CPacketWriter w(data, PACKET_MOVE_ACTION);
    w.PutI32(nAction);
    w.PutI32(nPoint);
    w.PutFloat(fX);
    w.PutFloat(fZ);
    m_pHost->SendGamePacket(data, w.Size());
}
