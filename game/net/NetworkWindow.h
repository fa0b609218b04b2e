#pragma once
// What the protocol objects need of the network window. They call it on transport worker threads; the
// window copies each packet and hands it to the user-interface thread, where the game applies it in the
// order received.
#include "platform/win32/Types.h"

#include <cstddef>

class INetworkWindow
{
public:
    virtual ~INetworkWindow() = default;
    // A game state (type 6) or a move record (type 7) from the peer, the whole packet as received.
    virtual void ApplyGameState(const BYTE* pData, std::size_t nSize) = 0;
    virtual void ApplyMoveAction(const BYTE* pData, std::size_t nSize) = 0;
    // The host accepted a client: the game sends its whole state.
    virtual void SendGameStateToOpponent() = 0;
    // The session ended: the host is gone or ended it (at the client), or the accepted client left (at
    // the host).
    virtual void OnSessionEnded() {}
};
