// The 3D view without a window: a device that records each frame, the game's art from the game folder, and
// the view's handlers called directly. What was drawn is read from the device's command list.
#include "game/res/Strings.h"
#include "game/scene/GameDraw.h"
#include "game/scene/OrbitCamera.h"
#include "game/scene/ResourceCaches.h"
#include "game/scene/SceneGlobals.h"
#include "game/scene/SceneMesh.h"
#include "game/scene/View3D.h"
#include "game/scene/tests/SceneTestFiles.h"
#include "platform/d3d8/D3DFrame.h"
#include "platform/d3dx8/dxerr8.h"
#include "platform/mfc/MsgBox.h"
#include "platform/win32/StringTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>

namespace
{
constexpr float PI = 3.14159265358979f;
constexpr UINT W = 1024, H = 768;

// One view for the whole run, as the program has: the caches keep their models across views.
C3DView* g_pTestView = nullptr;
CManualTimerHost* g_pTestTimers = nullptr;

class ViewEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (const char* dir = std::getenv("ORVANE_GAME_DIR"))
        {
            ASSERT_EQ(chdir(dir), 0);
        }
        RegisterStringTables();
        win32::SetResourceLanguage(win32::Language::English);
        m_view = std::make_unique<C3DView>();
        m_timers = std::make_unique<CManualTimerHost>(m_view.get());
        ASSERT_TRUE(m_view->CreateHeadless(W, H, m_timers.get()));
        g_pTestView = m_view.get();
        g_pTestTimers = m_timers.get();
    }
    void TearDown() override
    {
        m_view.reset();
        m_timers.reset();
    }

private:
    std::unique_ptr<C3DView> m_view;
    std::unique_ptr<CManualTimerHost> m_timers;
};
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ViewEnvironment);

// The name of a scratch file the test writes beside the game's own: the English and the Russian run share
// the game folder, side by side, and must not load or remove each other's.
std::string ScratchName(const std::string& stem, const std::string& extension)
{
    return stem + "-" + std::to_string(::getpid()) + extension;
}

const void* VertexBufferOf(CArtMesh* pMesh)
{
    if (!pMesh || !pMesh->m_pLocalMesh) return nullptr;
    IDirect3DVertexBuffer8* vb = nullptr;
    pMesh->m_pLocalMesh->GetVertexBuffer(&vb);
    if (vb) vb->Release();
    return vb;
}

// Where a draw's model sits in board space: its world matrix with the board-to-world turn taken off.
D3DXVECTOR3 BoardPosition(const D3DCmdDraw* d)
{
    D3DXMATRIX inv;
    D3DXMatrixInverse(&inv, nullptr, &g_matWorld);
    const D3DXMATRIX local = D3DXMATRIX(d->State->World) * inv;
    return D3DXVECTOR3(local._41, local._42, local._43);
}

struct Draws
{
    std::vector<const D3DCmdDraw*> board, stones, dice, all;
    std::string order; // one letter per draw: b board, s stone, d die
};

class ViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(g_pTestView, nullptr);
        view = g_pTestView;
        timers = g_pTestTimers;
        if (!view->m_b3DMode) view->On3DMode();
        view->OnNormalizeCamera();
        game().SetHumanSide(HUMAN_HOT_SEAT);
        game().NewGame(VARIANT_LONG);
        ClearBoard();
        boxes.clear();
        // The picking and Pixel read the viewport of the last frame drawn: each test starts from one of its
        // own, at the standard size, in place of whatever an earlier test drew, if any did.
        Frame();
    }
    void TearDown() override
    {
        view->KillTimer(IDT_COMPUTER_STEP);
        view->KillTimer(IDT_ROLL_DELAY);
        game().m_bHolding = 0;
        game().m_nEndTurnMode = ENDTURN_NORMAL;
        if (view->m_backBufferDesc.Width != W || view->m_backBufferDesc.Height != H) Resize(W, H);
    }
    // Gives the view a back buffer of that size, as the framework does for a resized window (the
    // background picture is left as it is), and draws a frame, which sets the viewport the picking reads.
    void Resize(UINT w, UINT h)
    {
        view->HandleMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(w, h));
        ASSERT_EQ(view->m_backBufferDesc.Width, w);
        ASSERT_EQ(view->m_backBufferDesc.Height, h);
        view->RenderStep();
    }
    CGame& game() { return view->m_game; }
    void ClearBoard()
    {
        CGame& g = game();
        std::fill(std::begin(g.m_nAbsBoard), std::end(g.m_nAbsBoard), 0);
        std::fill(std::begin(g.m_bPointMark), std::end(g.m_bPointMark), 0);
        g.m_bBearOffMark[0] = g.m_bBearOffMark[1] = 0;
        g.m_bBarMark[0] = g.m_bBarMark[1] = 0;
        g.m_pos.nBorneOff[0] = g.m_pos.nBorneOff[1] = 0;
        g.m_pos.nBar[0] = g.m_pos.nBar[1] = 0;
        std::fill(std::begin(g.m_pos.nDice), std::end(g.m_pos.nDice), 0);
        g.m_nDieValue[0] = g.m_nDieValue[1] = 0;
        g.m_bHolding = 0;
        g.m_nHoverPoint = POINT_NONE;
    }
    POINT Pixel(float x, float y, float z)
    {
        const D3DXVECTOR3 q(x, y, z);
        D3DXVECTOR3 s;
        D3DXVec3Project(&s, &q, &g_viewport, &g_matProj, &g_matView, &g_matWorld);
        return POINT{LONG(std::lround(s.x)), LONG(std::lround(s.y))};
    }
    // Renders one frame with the mouse at pt and sorts its draws by model.
    Draws Frame(POINT pt = POINT{-1, -1})
    {
        view->m_ptLastMouse = pt;
        view->RenderStep();
        Draws out;
        const void* board = VertexBufferOf(g_pBoardMesh);
        const void* stone = VertexBufferOf(g_pStoneMesh);
        const void* die = VertexBufferOf(g_pDiceMesh);
        m_frame = view->m_pDevice->GetPresentedFrame();
        for (const D3DCmdDraw* d : m_frame->Draws())
        {
            out.all.push_back(d);
            if (d->pVertexBuffer == board)
                out.board.push_back(d), out.order += 'b';
            else if (d->pVertexBuffer == stone)
                out.stones.push_back(d), out.order += 's';
            else if (d->pVertexBuffer == die)
                out.dice.push_back(d), out.order += 'd';
            else
                out.order += '?';
        }
        return out;
    }
    static bool Lit(const D3DCmdDraw* d)
    {
        return d->State->RS(D3DRS_AMBIENT) == g_dwHighlightAmbient && d->State->RS(D3DRS_SPECULARENABLE);
    }

    C3DView* view = nullptr;
    CManualTimerHost* timers = nullptr;
    std::vector<std::string> boxes;
    CMessageBoxHookScope hook{[this](std::string_view text, std::string_view, UINT)
                              {
                                  boxes.emplace_back(text);
                                  return IDOK;
                              }};

private:
    std::shared_ptr<const D3DFrame> m_frame;
};
} // namespace

TEST_F(ViewTest, ModelsLoadedWithTheirFigures)
{
    ASSERT_NE(g_pBoardMesh, nullptr);
    ASSERT_NE(g_pStoneMesh, nullptr);
    ASSERT_NE(g_pDiceMesh, nullptr);
    EXPECT_NE(g_pWhiteTexture, nullptr);
    EXPECT_NE(g_pBlackTexture, nullptr);
    EXPECT_FLOAT_EQ(g_fBoardRadius, g_pBoardMesh->m_fRadius);
    EXPECT_FLOAT_EQ(g_vStoneSize.x, BOARD_COLUMN_WIDTH);
    EXPECT_FLOAT_EQ(g_vStoneSize.z, g_pStoneMesh->m_vSize.z);
    EXPECT_FALSE(g_pStoneMesh->m_bUseTextures);
    // A model that does not load keeps the one there was.
    view->LoadBoardModel("no-such-board.brd");
    EXPECT_FLOAT_EQ(g_fBoardRadius, g_pBoardMesh->m_fRadius);
}

TEST_F(ViewTest, EachPointBasePicksItsPointInBothModes)
{
    for (bool b3D : {true, false})
    {
        b3D ? view->On3DMode() : view->On2DMode();
        view->RenderStep(); // the frame sets the viewport the picking reads
        for (int p = 0; p < BOARD_POINTS; ++p)
        {
            const D3DXVECTOR3 base = PointBase(p);
            game().m_ptMouse = CGamePoint{Pixel(base.x, base.y, base.z).x, Pixel(base.x, base.y, base.z).y};
            int point = 99;
            float dist = 0;
            game().PickPoint(&point, &dist, 0);
            EXPECT_EQ(point, p) << (b3D ? "3D " : "2D ") << p;
        }
    }
    // The flat view spans 1.2578616 board radii per unit of distance.
    EXPECT_NEAR(2.0f / g_matProj._11, 1.2578616f * 1.58f * g_fBoardRadius, 1e-2f);
}

// The flat view in windows of every shape players have: the back buffers of whole screens and the views
// of a maximised frame on 1024x768, 1366x768 and 1920x1080 screens (the bars take 101 pixels).
TEST_F(ViewTest, FlatViewShowsTheWholeBoardInWindowsOfAnyShape)
{
    const struct
    {
        UINT w, h;
        bool widthFromRadius; // a window no wider than the board: the view spans the radius as it always did
    } cases[] = {{1024, 768, true},  {1024, 667, true},   {1366, 768, false},
                 {1366, 667, false}, {1920, 1080, false}, {1920, 979, false}};
    // The two heads, each stone in the outermost place of its row.
    game().m_nAbsBoard[12] = 15;
    game().m_nAbsBoard[0] = -15;
    game().m_bHolding = 1; // the raw pick, without the hover check
    ASSERT_NE(g_pBoardMesh, nullptr);
    const CArtMesh& board = *g_pBoardMesh;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        Resize(c.w, c.h);
        view->On2DMode();
        const Draws d = Frame();
        ASSERT_FALSE(d.board.empty());
        const D3DDrawState& state = *d.board[0]->State;

        // The board's frame, from the model's own bounds, as drawn: inside the picture with a margin, and
        // not stretched.
        const D3DXMATRIX proj(state.Projection), viewMatrix(state.View), world(state.World);
        float left = FLT_MAX, right = -FLT_MAX, top = FLT_MAX, bottom = -FLT_MAX;
        for (float x : {board.m_vMin.x, board.m_vMax.x})
            for (float z : {board.m_vMin.z, board.m_vMax.z})
            {
                const D3DXVECTOR3 corner(x, board.m_vMax.y, z);
                D3DXVECTOR3 s;
                D3DXVec3Project(&s, &corner, &state.Viewport, &proj, &viewMatrix, &world);
                left = std::min(left, s.x), right = std::max(right, s.x);
                top = std::min(top, s.y), bottom = std::max(bottom, s.y);
            }
        EXPECT_GT(top, 0.01f * float(c.h));
        EXPECT_LT(bottom, 0.99f * float(c.h));
        EXPECT_GT(left, 0.0f);
        EXPECT_LT(right, float(c.w));
        EXPECT_NEAR((right - left) / (bottom - top), board.m_vSize.x / board.m_vSize.z, 0.01f);

        if (c.widthFromRadius)
        {
            const float dist = 1.58f, r = g_fBoardRadius, width = 1.2578616f * dist * r;
            D3DXMATRIX expected;
            D3DXMatrixOrthoLH(&expected, width, width * float(c.h) / float(c.w), (dist - 1) * r,
                              (dist + 1) * r);
            for (int i = 0; i < 16; ++i)
                EXPECT_FLOAT_EQ(proj[i], expected[i]) << "element " << i;
        }

        // The outer half of each head's outermost stone is in the picture, and the mouse there picks the
        // head.
        for (int head : {0, 12})
        {
            const D3DXVECTOR3 base = PointBase(head);
            const POINT pt = Pixel(base.x, BOARD_SURFACE_Y + g_vStoneSize.y / 2,
                                   base.z - PointDirection(head) * 0.3f * g_vStoneSize.z);
            EXPECT_TRUE(pt.x >= 0 && pt.y >= 0 && pt.x < LONG(c.w) && pt.y < LONG(c.h))
                << "head " << head << " off the picture at " << pt.x << "," << pt.y;
            Frame(pt);
            EXPECT_EQ(game().m_nHoverPoint, head) << "head " << head;
        }
    }
}

TEST_F(ViewTest, ZoomScalesTheFlatViewOfAWideWindow)
{
    Resize(1366, 667);
    view->On2DMode();
    const auto extent = [] { return std::pair(2.0f / g_matProj._11, 2.0f / g_matProj._22); };
    const auto [width, height] = extent();
    EXPECT_NEAR(width / height, 1366.0f / 667.0f, 1e-3f);

    // A Ctrl drag up brings the eye closer, one down takes it away; the keys zoom on top of that.
    view->OnRButtonDown(MK_RBUTTON, POINT{600, 300});
    for (LONG y : {200L, 400L})
    {
        const float before = g_camera.m_fDistance;
        const auto [w0, h0] = extent();
        view->OnMouseMove(MK_RBUTTON | MK_CONTROL, POINT{600, y});
        const float scale = g_camera.m_fDistance / before;
        ASSERT_NE(scale, 1.0f);
        EXPECT_NEAR(extent().first, w0 * scale, 1e-3f * w0) << y;
        EXPECT_NEAR(extent().second, h0 * scale, 1e-3f * h0) << y;
    }
    view->OnRButtonUp(MK_RBUTTON, POINT{600, 400});
    const auto [w1, h1] = extent();
    view->OnChar('+');
    EXPECT_NEAR(extent().first, w1 / 1.025f, 1e-3f * w1);
    EXPECT_NEAR(extent().second, h1 / 1.025f, 1e-3f * h1);
}

TEST_F(ViewTest, HoverPrefersTheStoneOverTheBoardBeneathIt)
{
    // Fifteen stones on point 0 facing an empty point 23: one row reaching across into point 23's column.
    game().m_nAbsBoard[0] = 15;
    const D3DXVECTOR3 base = PointBase(0);
    const D3DXVECTOR3 far(base.x, BOARD_SURFACE_Y + g_vStoneSize.y / 2, base.z + 13 * g_vStoneSize.z);
    ASSERT_GT(far.z, 0.0f);
    const POINT pt = Pixel(far.x, far.y, far.z);
    game().m_ptMouse = CGamePoint{pt.x, pt.y};
    int boardPick = 99;
    float dist;
    game().PickPoint(&boardPick, &dist, 0);
    ASSERT_EQ(boardPick, 23);

    game().m_bHolding = 1; // no validation of the hover: the raw pick shows
    Frame(pt);
    EXPECT_EQ(game().m_nHoverPoint, 0);
    // Without a stone under the mouse the board decides.
    game().m_nAbsBoard[0] = 3;
    Frame(pt);
    EXPECT_EQ(game().m_nHoverPoint, 23);
}

TEST_F(ViewTest, APressPicksWhatTheFrameWouldHover)
{
    // Stacks of every kind: points near and across from each other, both trays and both bars.
    CGame& g = game();
    g.m_pos.nVariant = VARIANT_SHORT;
    g.m_nAbsBoard[0] = 15, g.m_nAbsBoard[23] = -2, g.m_nAbsBoard[5] = 3, g.m_nAbsBoard[12] = -6;
    g.m_nAbsBoard[17] = 1, g.m_nAbsBoard[11] = -9;
    g.m_pos.nBorneOff[SIDE_WHITE] = 4, g.m_pos.nBorneOff[SIDE_BLACK] = 2;
    g.m_pos.nBar[SIDE_WHITE] = 2, g.m_pos.nBar[SIDE_BLACK] = 1;
    g.m_bHolding = 1; // the raw pick, without the hover check
    int hits = 0;
    for (LONG y = 0; y < LONG(H); y += 24)
        for (LONG x = 0; x < LONG(W); x += 24)
        {
            Frame(POINT{x, y});
            const int hovered = g.m_nHoverPoint;
            g.m_ptMouse = CGamePoint{x, y};
            ASSERT_EQ(g.PickHoverPoint(), hovered) << x << "," << y;
            hits += hovered != POINT_NONE;
        }
    EXPECT_GT(hits, 100);
}

TEST_F(ViewTest, APressActsOnTheBoardUnderThePointerAtThePress)
{
    // White to move one stone from its head (absolute 12) three points on, ending the turn.
    CGame& g = game();
    g.m_nEndTurnMode = ENDTURN_MANUAL;
    g.m_nAbsBoard[12] = 15;
    g.m_nAbsBoard[0] = -15;
    const auto startTurn = [&]
    {
        g.BuildRelativeBoards();
        g.m_pos.nSide = SIDE_WHITE;
        g.m_nNextRoller = SIDE_BLACK;
        g.m_pos.nDice[0] = 3;
        g.m_pos.nDiceLeft = 1;
        g.m_pos.nHeadAllowance = 1;
        g.m_bWaitingForRoll = 0;
        g.GenerateLegalSequences();
        g.m_nPickSources = g.HighlightSources(SIDE_WHITE);
        ASSERT_TRUE(g.m_bPointMark[12]);
    };
    startTurn();
    const auto stoneAt = [&](int p)
    {
        const D3DXVECTOR3 b = PointBase(p);
        return Pixel(b.x, BOARD_SURFACE_Y + g_vStoneSize.y / 2, b.z);
    };
    const POINT src = stoneAt(12), dst = stoneAt(15);

    // A press right after the pointer moved onto the head, before any frame showed it there.
    Frame(POINT{-1, -1});
    view->OnMouseMove(0, src);
    view->OnLButtonDown(0, src);
    view->OnLButtonUp(0, src);
    ASSERT_TRUE(g.m_bHolding);
    Frame(dst);
    view->OnLButtonDown(0, dst);
    view->OnLButtonUp(0, dst);
    ASSERT_EQ(g.m_nAbsBoard[15], 1);
    ASSERT_TRUE(g.m_bWaitingForRoll);
    // A second press at once, on the stone just placed: the last frame showed that point hovered, but the
    // turn is over; the press rolls for black instead of picking the stone up.
    view->OnLButtonDown(0, dst);
    EXPECT_FALSE(g.m_bHolding);
    view->OnLButtonUp(0, dst);
    EXPECT_EQ(g.m_pos.nSide, SIDE_BLACK);
    EXPECT_EQ(g.m_nRolls[SIDE_BLACK], 1);
    EXPECT_EQ(g.m_nAbsBoard[15], 1);
}

TEST_F(ViewTest, StackCapacityDependsOnTheFacingStack)
{
    struct Case
    {
        int count, facing;
        int layerOf[2]; // stones in the first and the second layer
    } cases[] = {{15, 0, {15, 0}}, {10, -9, {7, 3}}, {10, -7, {8, 2}}, {5, -15, {5, 0}}};
    for (const Case& c : cases)
    {
        ClearBoard();
        game().m_nAbsBoard[3] = c.count;
        game().m_nAbsBoard[20] = c.facing;
        const Draws d = Frame();
        const D3DXVECTOR3 base = PointBase(3);
        int layer[2] = {0, 0};
        float lastZ[2] = {-1000, -1000};
        // Point 3 is drawn before its facing point 20, which shares its column.
        int seen = 0;
        for (const D3DCmdDraw* s : d.stones)
        {
            const D3DXVECTOR3 p = BoardPosition(s);
            if (std::fabs(p.x - base.x) > 0.01f || seen++ >= c.count) continue;
            const int l = p.y > base.y + g_vStoneSize.y / 2 ? 1 : 0;
            EXPECT_NEAR(p.y, base.y + l * g_vStoneSize.y, 1e-3f);
            // Each layer starts again at the base and steps one stone depth along the stack.
            EXPECT_NEAR(p.z, layer[l] == 0 ? base.z : lastZ[l] + g_vStoneSize.z, 1e-3f);
            lastZ[l] = p.z;
            ++layer[l];
        }
        EXPECT_EQ(layer[0], c.layerOf[0]) << c.count << " facing " << c.facing;
        EXPECT_EQ(layer[1], c.layerOf[1]) << c.count << " facing " << c.facing;
    }
}

TEST_F(ViewTest, DrawOrderAndLitStates)
{
    game().m_nAbsBoard[0] = 2;
    game().m_nAbsBoard[12] = -3;
    game().m_pos.nBorneOff[SIDE_WHITE] = 1;
    game().m_bPointMark[7] = 1;
    game().m_nDieValue[0] = 3, game().m_nDieValue[1] = 5;
    game().m_nDieOwner[0] = game().m_nDieOwner[1] = SIDE_WHITE;
    game().m_fDieX[1] = 20;
    game().m_pos.nDice[0] = 3, game().m_pos.nDice[2] = 5; // slot 1 used: the small dice close up
    game().m_nHoverPoint = 12;
    game().m_pos.nSide = SIDE_WHITE;

    Draws d = Frame();
    // Board, the stacks in point order (0, 12, the white tray), the mark of point 7 between them, then the
    // two thrown dice and the two small ones.
    const std::string order = d.order;
    EXPECT_EQ(order.find_first_not_of('b'), d.board.size());
    ASSERT_EQ(d.stones.size(), 2u + 1 + 3 + 1);
    ASSERT_EQ(d.dice.size(), 4u);
    EXPECT_EQ(order.substr(order.find('s')), std::string("sssssss") + std::string(4, 'd'));
    const float z12 = BoardPosition(d.stones[3]).z;
    EXPECT_NEAR(BoardPosition(d.stones[2]).y, BOARD_RAISED_Y - 0.25f * g_vStoneSize.y, 1e-3f); // the mark
    EXPECT_NEAR(z12, BOARD_ROW_Z, 1e-3f);

    // Lit: the top stone of the hovered point (12, the third stone drawn for it) and the mark; nothing else.
    for (size_t i = 0; i < d.stones.size(); ++i)
        EXPECT_EQ(Lit(d.stones[i]), i == 2 || i == 5) << i;
    for (const D3DCmdDraw* die : d.dice)
        EXPECT_EQ(die->State->RS(D3DRS_AMBIENT), g_dwAmbient);
    // Small dice: scaled, at 8.5, packed towards -z from 99 without a gap for the used slot.
    EXPECT_NEAR(BoardPosition(d.dice[2]).z, SMALL_DICE_Z, 1e-3f);
    EXPECT_NEAR(BoardPosition(d.dice[3]).z, SMALL_DICE_Z - g_pDiceMesh->m_fRadius, 1e-3f);
    EXPECT_NEAR(BoardPosition(d.dice[3]).x, SMALL_DICE_X[SIDE_WHITE], 1e-3f);

    // Holding a stone: no top stone lit, the mark still is, and the carried stone is drawn lit last of the
    // stones. Without the highlight option the mark goes.
    game().m_bHolding = 1;
    d = Frame();
    ASSERT_EQ(d.stones.size(), 8u);
    EXPECT_FALSE(Lit(d.stones[4]));
    EXPECT_TRUE(Lit(d.stones[7]));
    game().m_bShowHighlights = 0;
    d = Frame();
    EXPECT_EQ(d.stones.size(), 7u);
    game().m_bShowHighlights = 1;

    // Values and counts out of range are not drawn.
    game().m_bHolding = 0;
    game().m_nDieValue[0] = 7;
    game().m_pos.nDice[0] = 0, game().m_pos.nDice[2] = 0;
    game().m_nAbsBoard[12] = -16;
    d = Frame();
    EXPECT_EQ(d.dice.size(), 1u);
    EXPECT_EQ(d.stones.size(), 2u + 1 + 1);
}

TEST_F(ViewTest, TheStoneThePeerHoldsIsDrawnAtThePeersPointer)
{
    // In a network game the stone held on the peer's turn rides at the pointer the peer's records set
    // (at this end's height); on this end's own turn it follows this end's pointer.
    game().m_nHumanSide = SIDE_WHITE;
    game().m_bNetworkGame = 1;
    game().m_bHolding = 1;
    game().m_pos.nSide = SIDE_BLACK;
    view->SetPeerPointer(30.0f, -40.0f);
    Draws d = Frame();
    ASSERT_EQ(d.stones.size(), 1u);
    D3DXVECTOR3 at = BoardPosition(d.stones[0]);
    EXPECT_NEAR(at.x, 30.0f, 1e-3f);
    EXPECT_NEAR(at.z, -40.0f, 1e-3f);
    EXPECT_NEAR(at.y, g_vPointer.y, 1e-3f);

    game().m_pos.nSide = SIDE_WHITE;
    d = Frame();
    ASSERT_EQ(d.stones.size(), 1u);
    at = BoardPosition(d.stones[0]);
    EXPECT_NEAR(at.x, g_vPointer.x, 1e-3f);
    EXPECT_NEAR(at.z, g_vPointer.z, 1e-3f);
    EXPECT_FALSE(std::fabs(at.x - 30.0f) < 1e-3f && std::fabs(at.z + 40.0f) < 1e-3f);
    game().m_bNetworkGame = 0;
}

TEST_F(ViewTest, RightDragTable)
{
    const float fx = 100.0f / W, fy = 60.0f / H;
    struct Case
    {
        const char* what;
        UINT flags;
        float yaw, pitch, roll, distance;
        bool eyeMoves, lookAtMoves;
    } cases[] = {
        {"no key turns", 0, -fx * PI, fy * PI, 0, 1.58f, true, false},
        {"Shift pans", MK_SHIFT, -fx * PI, fy * PI, 0, 1.58f, false, true},
        {"Ctrl zooms", MK_CONTROL, 0, 0, 0, (1 + fy) * 1.58f, true, false},
        {"Ctrl+Shift rolls", MK_CONTROL | MK_SHIFT, 0, 0, fx * PI, 1.58f, true, false},
    };
    for (const Case& c : cases)
    {
        view->OnNormalizeCamera();
        const D3DXVECTOR3 eye = g_camera.m_vEye, at = g_camera.m_vLookAt;
        // The keys of the move decide, not those at the press.
        view->OnRButtonDown(MK_CONTROL, POINT{200, 200});
        EXPECT_TRUE(view->m_bDragging);
        view->OnMouseMove(c.flags | MK_RBUTTON, POINT{300, 260});
        view->OnRButtonUp(c.flags, POINT{300, 260});
        EXPECT_FALSE(view->m_bDragging);
        EXPECT_NEAR(g_camera.m_fYaw, c.yaw, 1e-5f) << c.what;
        EXPECT_NEAR(g_camera.m_fPitch, c.pitch, 1e-5f) << c.what;
        EXPECT_NEAR(g_camera.m_fRoll, c.roll, 1e-5f) << c.what;
        EXPECT_NEAR(g_camera.m_fDistance, c.distance, 1e-5f) << c.what;
        const D3DXVECTOR3 moved = g_camera.m_vEye - eye;
        EXPECT_EQ(D3DXVec3LengthSq(&moved) > 1e-6f, c.eyeMoves) << c.what;
        EXPECT_EQ(at != g_camera.m_vLookAt, c.lookAtMoves) << c.what;
        // The new view is on the device at once.
        D3DMATRIX dev;
        view->m_pDevice->GetTransform(D3DTS_VIEW, &dev);
        EXPECT_EQ(D3DXMATRIX(dev), g_camera.m_matView) << c.what;
    }

    // A move to the point already stored changes nothing.
    view->OnNormalizeCamera();
    view->OnRButtonDown(0, POINT{200, 200});
    view->OnMouseMove(MK_RBUTTON, POINT{200, 200});
    EXPECT_EQ(g_camera.m_fYaw, 0.0f);
    view->OnRButtonUp(0, POINT{200, 200});

    // A right click while a stone is held puts it back and starts no drag; moves then go to the game.
    game().NewGame(VARIANT_LONG);
    game().m_nAbsBoard[0] = 15;
    game().m_pos.nDice[0] = 3, game().m_pos.nDiceLeft = 1;
    game().m_pos.nSide = SIDE_WHITE;
    ASSERT_TRUE(game().PickStone(0, SIDE_WHITE));
    view->OnRButtonDown(0, POINT{10, 10});
    EXPECT_FALSE(game().m_bHolding);
    EXPECT_EQ(game().m_nAbsBoard[0], 15);
    EXPECT_FALSE(view->m_bDragging);
    view->OnMouseMove(MK_RBUTTON, POINT{400, 300});
    EXPECT_EQ(g_camera.m_fYaw, 0.0f);
    EXPECT_EQ(view->m_ptLastMouse.x, 400);
}

TEST_F(ViewTest, TimerTwoRollsOnceAndADemoRunsOnTheTimersToItsEnd)
{
    // The roll delay fires once per setting.
    game().NewGame(VARIANT_LONG);
    const int rolls = game().m_nRolls[0] + game().m_nRolls[1];
    view->SetTimer(IDT_ROLL_DELAY, 100);
    timers->Advance(99);
    EXPECT_EQ(game().m_nRolls[0] + game().m_nRolls[1], rolls);
    timers->Advance(1);
    EXPECT_EQ(game().m_nRolls[0] + game().m_nRolls[1], rolls + 1);
    EXPECT_FALSE(timers->IsRunning(IDT_ROLL_DELAY));
    timers->Advance(1000);
    EXPECT_EQ(game().m_nRolls[0] + game().m_nRolls[1], rolls + 1);

    // A demo game runs on the two timers alone: timer 1 plays the computer's steps and stops when a plan
    // is played out, timer 2 rolls for the next turn.
    g_nMoveDelay = 50;
    g_nRollDelay = 100;
    game().SetHumanSide(HUMAN_NONE_DEMO);
    game().m_nEndTurnMode = ENDTURN_AUTOMATIC;
    game().OnNewGame();
    // The first roll is the user's click.
    ASSERT_TRUE(game().m_bWaitingForRoll);
    view->OnLButtonDown(0, POINT{0, 0});
    view->OnLButtonUp(0, POINT{0, 0});
    int ticks = 0;
    while (!game().m_bGameOver && ticks < 100000)
    {
        ASSERT_TRUE(timers->IsRunning(IDT_ROLL_DELAY) || timers->IsRunning(IDT_COMPUTER_STEP))
            << "the demo stalled";
        timers->Advance(50);
        ++ticks;
    }
    EXPECT_TRUE(game().m_bGameOver);
    // The tick after the last step finds the plan played out: FALSE, and the view stops timer 1.
    timers->Advance(50);
    EXPECT_FALSE(timers->IsRunning(IDT_COMPUTER_STEP));
    EXPECT_FALSE(timers->IsRunning(IDT_ROLL_DELAY));
    EXPECT_EQ(boxes.size(), 1u); // the winner's announcement
    EXPECT_TRUE(game().m_pos.nBorneOff[0] == 15 || game().m_pos.nBorneOff[1] == 15);
}

TEST_F(ViewTest, BackgroundPictureMessages)
{
    ASSERT_NE(g_pBackgroundImage, nullptr); // the marble loaded with the device
    IDirect3DSurface8* const marble = g_pBackgroundImage;
    const std::string gif = ScratchName("bgtest", ".gif");
    {
        std::ofstream(gif, std::ios::binary) << "GIF89a\x01\x00\x01\x00\x00\x00\x00;";
    }
    const std::string old = g_str3DBackgroundPath;
    struct Case
    {
        std::string path;
        HRESULT hr;
    } cases[] = {{gif, D3DXERR_INVALIDDATA}, {"Art\\NoSuchPicture.bmp", D3DERR_NOTFOUND}};
    for (win32::Language lang : {win32::Language::English, win32::Language::Russian})
    {
        win32::SetResourceLanguage(lang);
        for (const Case& c : cases)
        {
            boxes.clear();
            g_str3DBackgroundPath = c.path;
            EXPECT_EQ(view->LoadBackgroundPicture(), c.hr);
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0], win32::LoadResString(IDS_BACKGROUND_PRELOAD_FAILED) + c.path + "\n" +
                                    DXGetErrorString8A(c.hr));
            // The picture there was stays.
            EXPECT_EQ(g_pBackgroundImage, marble);
        }
    }
    win32::SetResourceLanguage(win32::Language::English);
    std::remove(gif.c_str());

    // The copies of the background the next frame makes behind the scene.
    const auto copiesInFrame = [&]
    {
        view->RenderStep();
        int copies = 0;
        for (const D3DCommand& c : view->m_pDevice->GetPresentedFrame()->Commands)
            copies += std::holds_alternative<D3DCmdCopyToBackBuffer>(c);
        return copies;
    };

    // An empty path: no background and no message, nor the copy scaled from the picture there was.
    ASSERT_EQ(view->ScaleBackgroundPicture(), S_OK);
    boxes.clear();
    g_str3DBackgroundPath.clear();
    EXPECT_EQ(view->LoadBackgroundPicture(), E_FAIL);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(g_pBackgroundImage, nullptr);
    EXPECT_EQ(view->ScaleBackgroundPicture(), E_FAIL);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(g_pBackgroundSurface, nullptr);
    g_bShowBackground = 1;
    EXPECT_EQ(copiesInFrame(), 0);

    // "Background" with none loaded asks for a picture; Cancel leaves the flag flipped and no picture.
    g_str3DBackgroundPath = old;
    int asked = 0;
    view->m_pfnChoosePicture = [&](std::string&) -> BOOL { return ++asked, FALSE; };
    const BOOL shown = g_bShowBackground;
    view->OnBackground();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(g_bShowBackground, !shown);
    EXPECT_EQ(g_pBackgroundSurface, nullptr);

    // Choosing the marble loads and scales it; the frame then copies it behind the scene.
    view->m_pfnChoosePicture = [&](std::string& path) -> BOOL { return path = "Art\\Mramor.bmp", TRUE; };
    view->OnBackgroundPicture();
    ASSERT_NE(g_pBackgroundSurface, nullptr);
    EXPECT_TRUE(g_bShowBackground);
    D3DSURFACE_DESC desc{};
    g_pBackgroundSurface->GetDesc(&desc);
    EXPECT_EQ(desc.Width, W);
    EXPECT_EQ(desc.Height, H);
    EXPECT_EQ(copiesInFrame(), 1);
    // With a picture loaded, "Background" only flips the flag.
    view->OnBackground();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(g_bShowBackground);
    view->OnBackground();
}

TEST_F(ViewTest, CommandsRouteViewFirstThenGame)
{
    // A view command, a game command, and one nobody handles.
    EXPECT_TRUE(view->OnCmdMsg(ID_VIEW_2D, CN_COMMAND, nullptr, nullptr));
    EXPECT_FALSE(view->m_b3DMode);
    EXPECT_TRUE(view->OnCmdMsg(ID_GAME_NEW, CN_COMMAND, nullptr, nullptr));
    EXPECT_FALSE(view->OnCmdMsg(ID_APP_ABOUT, CN_COMMAND, nullptr, nullptr));
    // The tile game's commands reach nothing, even while its own table would take them.
    view->m_piramidka.m_bActive = TRUE;
    view->m_piramidka.m_nTilesOnBoard = 2;
    for (UINT id : {ID_TILE_SHUFFLE, ID_TILE_HINT, ID_TILE_REDO, ID_TILE_NEXT_PAIR, ID_CLEAR_RECORDS})
        EXPECT_FALSE(view->OnCmdMsg(id, CN_COMMAND, nullptr, nullptr)) << id;
    EXPECT_EQ(view->m_piramidka.m_nShuffles + view->m_piramidka.m_nHints, 0);
    view->m_piramidka.m_bActive = FALSE;
    view->m_piramidka.m_nTilesOnBoard = 0;
    // The do-nothing commands are taken by the view.
    AFX_CMDHANDLERINFO info;
    EXPECT_TRUE(view->OnCmdMsg(ID_VIEW_NOP_2, CN_COMMAND, nullptr, &info));
    EXPECT_EQ(info.pTarget, static_cast<CCmdTarget*>(view));

    // Normalize in 2D turns animation mode 3 into 2; brightness sets the ambient grey.
    g_nAnimationMode = 3;
    view->OnNormalizeCamera();
    EXPECT_EQ(g_nAnimationMode, 2);
    view->On3DMode();
    for (int v : {255, 0, 96})
    {
        view->m_pfnChooseBrightness = [v](int& n) -> BOOL { return n = v, TRUE; };
        view->OnTextureBrightness();
        EXPECT_EQ(g_dwAmbient, DWORD(v) * 0x010101u);
        DWORD dev = 0;
        view->m_pDevice->GetRenderState(D3DRS_AMBIENT, &dev);
        EXPECT_EQ(dev, g_dwAmbient);
    }
    view->m_pfnChooseBrightness = [](int& n) -> BOOL { return n = 10, FALSE; };
    view->OnTextureBrightness();
    EXPECT_EQ(g_nBrightness, 96);

    // The zoom keys narrow or widen the view by 2.5 % a press, in both modes; a camera reset undoes them.
    for (bool b3D : {true, false})
    {
        b3D ? view->On3DMode() : view->On2DMode();
        const float scale = g_matProj._11;
        view->OnChar('+');
        EXPECT_GT(g_matProj._11, scale) << b3D;
        if (!b3D)
        {
            EXPECT_NEAR(g_matProj._11 / scale, 1.025f, 1e-4f); // the flat width shrinks by the factor
        }
        view->OnChar('m');
        view->OnChar('m');
        EXPECT_LT(g_matProj._11, scale) << b3D;
        view->OnNormalizeCamera();
        EXPECT_FLOAT_EQ(g_matProj._11, scale) << b3D;
    }
    view->On3DMode();

    // Filters go to the device at once.
    view->OnTextureFilterNone();
    DWORD f = 0;
    view->m_pDevice->GetTextureStageState(0, D3DTSS_MINFILTER, &f);
    EXPECT_EQ(f, DWORD(D3DTEXF_POINT));
    view->OnTextureFilterLinear();
    view->m_pDevice->GetTextureStageState(0, D3DTSS_MAGFILTER, &f);
    EXPECT_EQ(f, DWORD(D3DTEXF_LINEAR));
}

namespace
{
// The texture the cache holds under that name (the cache is what the theme loads through).
IDirect3DTexture8* CachedTexture(const char* strName)
{
    IDirect3DTexture8* pTexture = nullptr;
    g_textureCache.Load(g_pTestView->m_pDevice, strName, &pTexture, FALSE);
    if (pTexture) pTexture->Release(); // the cache keeps its own reference
    return pTexture;
}

// The theme as the game applies it: the theme path, then the view's LoadInterfaceTheme.
void LoadTheme(const char* strPath)
{
    const std::string before = g_strThemePath;
    g_strThemePath = strPath;
    g_pTestView->LoadInterfaceTheme();
    g_strThemePath = before;
}
} // namespace

TEST_F(ViewTest, ThemeSwapsModelsAndTexturesAndKeepsThemOnFailure)
{
    CArtMesh* const board = g_pBoardMesh;
    IDirect3DTexture8* const white = g_pWhiteTexture;
    LoadTheme("Art\\Ebony.tem");
    EXPECT_TRUE(boxes.empty());
    EXPECT_NE(g_pBoardMesh, board);
    EXPECT_NE(g_pWhiteTexture, white);
    // Each stone colour gets the texture its key names.
    EXPECT_EQ(g_pWhiteTexture, CachedTexture("S2-L.tga"));
    EXPECT_EQ(g_pBlackTexture, CachedTexture("S2-D.tga"));
    EXPECT_FLOAT_EQ(g_fBoardRadius, g_pBoardMesh->m_fRadius);
    EXPECT_NE(g_pBackgroundSurface, nullptr);
    EXPECT_EQ(g_strRequestedBackground, "Art\\Malahit.bmp");
    // The new models draw at once: the theme restored the device copies.
    EXPECT_FALSE(Frame().board.empty());

    // Names that do not load keep what there is.
    CArtMesh* const ebony = g_pBoardMesh;
    EXPECT_EQ(view->LoadBoard("missing.brd"), D3DERR_NOTFOUND);
    EXPECT_EQ(view->LoadStoneTexture(TRUE, "missing.tga"), D3DERR_NOTFOUND);
    EXPECT_EQ(view->LoadDice("missing.X"), D3DERR_NOTFOUND);
    EXPECT_EQ(g_pBoardMesh, ebony);
    EXPECT_NE(g_pWhiteTexture, nullptr);
    EXPECT_NE(g_pDiceMesh, nullptr);
    // So do models of no size or beyond float range: the camera keeps its unit.
    const float radius = g_fBoardRadius;
    const std::string point = ScratchName("pointtest", ".brd"), huge = ScratchName("hugetest", ".brd");
    scenetest::WriteFile("Art/" + point, scenetest::BoxModel(1, 2, 3, 0, 0, 0, 0));
    scenetest::WriteFile("Art/" + huge, scenetest::BoxModel(0, 0, 0, 1e30f, 1e30f, 1e30f, 0));
    EXPECT_EQ(view->LoadBoard(point), D3DXERR_INVALIDDATA);
    EXPECT_EQ(view->LoadBoard(huge), D3DXERR_INVALIDDATA);
    std::remove(("Art/" + point).c_str());
    std::remove(("Art/" + huge).c_str());
    EXPECT_EQ(g_pBoardMesh, ebony);
    EXPECT_EQ(g_fBoardRadius, radius);
    EXPECT_TRUE(std::isfinite(g_matView._43));

    LoadTheme("Art\\Default.tem");
    EXPECT_EQ(g_pBoardMesh, board);
    EXPECT_EQ(g_pWhiteTexture, white);
    EXPECT_EQ(g_pWhiteTexture, CachedTexture("S1-L.tga"));
    EXPECT_EQ(g_pBlackTexture, CachedTexture("S1-D.tga"));
}
