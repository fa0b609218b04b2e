/*
 * Checks how the cool-menu manager draws owner-drawn menu items over a background picture tiled in
 * screen coordinates, by reading pixels back. The fixture sets fixed palette colours, a 64 x 64
 * picture whose every pixel differs, one toolbar image, and three actions: an image item, a
 * separator and a checkable plain item. Draw fills in a DRAWITEMSTRUCT for one action and calls
 * OnDrawItem into a magenta image, so pixels the manager leaves alone stay magenta. IsTile maps a
 * pixel through the menu to the screen and compares it with the picture pixel there. Later tests
 * open real menus, and a parameterized suite starts the whole game in both resource sets.
 */
#include "GameAppTest.h"

#include "game/res/Resource.h"
#include "game/shell/CoolMenu.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QTest>

#include <optional>
#include <utility>
#include <vector>

static ::testing::Environment* const g_env = ::testing::AddGlobalTestEnvironment(new ShellEnvironment);

namespace
{
constexpr int kPic = 64;
// Every pixel of the picture differs, so a pixel tells where in the picture it came from.
QRgb PictureAt(int x, int y)
{
    // With kPic = 64 the largest channel is 63 * 4 = 252, so each coordinate pair gets its own
    // colour without leaving the byte range; the blue of 90 keeps every tile pixel apart from
    // kImageInk, whose blue is 0.
    return qRgb(x * 4, y * 4, 90);
}
QPixmap MakePicture()
{
    QImage img(kPic, kPic, QImage::Format_RGB32);
    for (int y = 0; y < kPic; ++y)
        for (int x = 0; x < kPic; ++x)
            img.setPixel(x, y, PictureAt(x, y));
    return QPixmap::fromImage(img);
}
// Expectations are read through GetSysColor rather than written as numbers, so they follow
// whatever that function returns while the test runs.
QRgb Sys(SysColor c)
{
    return GetSysColor(c).rgb();
}

constexpr UINT kImageCmd = 501, kPlainCmd = 502;
constexpr UINT kButtons[] = {kImageCmd};
// One button, kImageCmd, so only that command gets an image; the 22 and 20 match the size of the
// strip built in SetUp.
constexpr ToolbarResource kToolbar{128, 22, 20, kButtons};
constexpr QRgb kImageInk = qRgb(200, 0, 0);

struct MenuDrawing : ::testing::Test
{
    CBitmap picture;
    CBmpCoolMenuManager manager;
    QMenu menu;
    QAction* imageItem = nullptr;
    QAction* plainItem = nullptr;
    QAction* separator = nullptr;

    // The palette roles are set before any item is drawn.
    void SetUp() override
    {
        QPalette pal = QApplication::palette();
        pal.setColor(QPalette::Window, QColor(212, 208, 200));
        pal.setColor(QPalette::WindowText, Qt::black);
        pal.setColor(QPalette::Highlight, QColor(10, 36, 106));
        pal.setColor(QPalette::HighlightedText, QColor(255, 255, 254));
        pal.setColor(QPalette::Disabled, QPalette::Text, QColor(128, 128, 128));
        pal.setColor(QPalette::Light, Qt::white);
        pal.setColor(QPalette::Midlight, QColor(224, 224, 224));
        pal.setColor(QPalette::Dark, QColor(100, 100, 100));
        QApplication::setPalette(pal);

        picture.Attach(MakePicture());
        manager.m_background.SetBitmap(&picture);
        // One red 22 x 20 button image whose light grey corner is transparent.
        QImage strip(22, 20, QImage::Format_RGB32);
        strip.fill(kImageInk);
        // The light grey corner is the one pixel that must not be drawn;
        // ItemStatesReadBackFromPixels checks that the tiles show there instead.
        strip.setPixel(0, 0, qRgb(192, 192, 192));
        ASSERT_TRUE(manager.LoadToolbarImages(kToolbar, QPixmap::fromImage(strip)));

        // The text carries a mnemonic and a tab-separated shortcut, so the drawing has to handle
        // both parts of the text.
        imageItem = menu.addAction("&Image\tCtrl+I");
        AfxSetActionId(imageItem, kImageCmd);
        separator = menu.addSeparator();
        plainItem = menu.addAction("W");
        AfxSetActionId(plainItem, kPlainCmd);
        plainItem->setCheckable(true);
        // Install runs after the actions exist, so each of them already has a record;
        // RecordsFollowTheMenusActions shows that an action added later has none until the menu is
        // about to show.
        manager.Install(&menu);
    }

    // Draws one item into a fresh image (a memory context: tiles anchored at the image's origin).
    QImage Draw(QAction* action, UINT state, std::optional<UINT_PTR> data = std::nullopt,
                BOOL* pResult = nullptr)
    {
        QImage img(kW, kH, QImage::Format_RGB32);
        // Magenta marks every pixel the manager left untouched: the separator test and the
        // foreign-record test both look for it.
        img.fill(Qt::magenta);
        QPainter p(&img);
        DRAWITEMSTRUCT ds{};
        ds.CtlType = ODT_MENU;
        ds.itemID = AfxGetActionId(action);
        ds.itemState = state;
        ds.hwndItem = &menu;
        ds.hDC = &p;
        // The item covers rows 8 to 31 of the 40-row image, so row 7 and the rows below 31 show
        // whether anything was drawn outside the item.
        ds.rcItem = CRect(0, kTop, kW, kTop + kItemH);
        // By default the item data is the manager's own record for the action; an explicit value
        // lets a test pass a null pointer or a record of another kind.
        ds.itemData = data ? *data : reinterpret_cast<UINT_PTR>(manager.GetItemData(action));
        // The tiles are anchored through the item's window (the menu), wherever it stands.
        const BOOL r = manager.OnDrawItem(&ds);
        if (pResult) *pResult = r;
        return img;
    }
    static constexpr int kW = 200, kH = 40, kTop = 8, kItemH = 24;
    // With bh = 24 and a 24-pixel item the box is the item's left 26 x 24 pixels.
    static constexpr int kBw = 26;

    bool IsTile(const QImage& img, int x, int y) const
    {
        // The tiles are anchored at the screen, so the pixel is mapped through the menu. The
        // double modulo keeps negative screen positions in range: -30 gives ((-30 % 64) + 64) % 64
        // = 34.
        const QPoint s = menu.mapToGlobal(QPoint(x, y));
        return img.pixel(x, y) == PictureAt(((s.x() % kPic) + kPic) % kPic, ((s.y() % kPic) + kPic) % kPic);
    }
    // Leftmost column in the item's rows holding colour c at or right of x0, or -1.
    static int LeftmostInk(const QImage& img, QRgb c, int x0)
    {
        // The outer loop runs over columns, so the first hit is the leftmost column; only the
        // item's rows 8 to 31 are searched.
        for (int x = x0; x < img.width(); ++x)
            for (int y = kTop; y < kTop + kItemH; ++y)
                if (img.pixel(x, y) == c) return x;
        return -1;
    }
};
} // namespace

TEST_F(MenuDrawing, SeparatorIsAnEtchedLineAcrossTheMiddleOverTheTiles)
{
    const QImage img = Draw(separator, 0);
    // mid = 8 + 24 / 2 = 20: the shadow line lies on row 20 and the highlight on row 21, with
    // tiles on the rows above and below.
    const int mid = kTop + kItemH / 2;
    for (int x : {0, 100, kW - 1})
    {
        EXPECT_EQ(img.pixel(x, mid), Sys(COLOR_3DSHADOW)) << x;
        EXPECT_EQ(img.pixel(x, mid + 1), Sys(COLOR_3DHILIGHT)) << x;
        EXPECT_TRUE(IsTile(img, x, kTop)) << x;
        EXPECT_TRUE(IsTile(img, x, mid - 1)) << x;
        EXPECT_TRUE(IsTile(img, x, kTop + kItemH - 1)) << x;
    }
    EXPECT_EQ(img.pixel(0, kTop - 1), qRgb(255, 0, 255)) << "nothing outside the item";
}

TEST_F(MenuDrawing, ItemStatesReadBackFromPixels)
{
    // qRgb always sets the alpha byte to 0xff, so 0 can never equal a real pixel and is free to
    // stand for "must be a tile".
    const QRgb tile = 0; // marker: the pixel must show the picture
    struct Case
    {
        const char* what;
        QAction* MenuDrawing::*item;
        UINT state;
        QRgb boxTopLeft, boxBottomRight; // the box's corner pixels
        QRgb fillAt27, fillAt26;         // just right of the box, and the box's right neighbour column
        QRgb textInk;                    // the text's colour
    } cases[] = {
        {"selected with image", &MenuDrawing::imageItem, ODS_SELECTED, Sys(COLOR_3DHILIGHT),
         Sys(COLOR_3DSHADOW), Sys(COLOR_HIGHLIGHT), tile, Sys(COLOR_HIGHLIGHTTEXT)},
        {"checked with image", &MenuDrawing::imageItem, ODS_CHECKED, Sys(COLOR_3DSHADOW),
         Sys(COLOR_3DHILIGHT), tile, tile, Sys(COLOR_MENUTEXT)},
        {"plain with image", &MenuDrawing::imageItem, 0, tile, tile, tile, tile, Sys(COLOR_MENUTEXT)},
        {"disabled with image", &MenuDrawing::imageItem, ODS_GRAYED, tile, tile, tile, tile,
         Sys(COLOR_GRAYTEXT)},
        {"checked without image", &MenuDrawing::plainItem, ODS_CHECKED, Sys(COLOR_3DSHADOW),
         Sys(COLOR_3DHILIGHT), tile, tile, Sys(COLOR_MENUTEXT)},
        {"unchecked without image", &MenuDrawing::plainItem, 0, tile, tile, tile, tile, Sys(COLOR_MENUTEXT)},
        {"selected without image", &MenuDrawing::plainItem, ODS_SELECTED, Sys(COLOR_HIGHLIGHT),
         Sys(COLOR_HIGHLIGHT), Sys(COLOR_HIGHLIGHT), Sys(COLOR_HIGHLIGHT), Sys(COLOR_HIGHLIGHTTEXT)},
        {"disabled and selected", &MenuDrawing::imageItem, ODS_GRAYED | ODS_SELECTED, tile, tile,
         Sys(COLOR_HIGHLIGHT), tile, Sys(COLOR_GRAYTEXT)},
    };
    auto expect = [&](const QImage& img, int x, int y, QRgb want, const char* where)
    {
        if (want == tile)
            EXPECT_TRUE(IsTile(img, x, y)) << where << " at " << x << "," << y;
        else
            EXPECT_EQ(img.pixel(x, y), want) << where << " at " << x << "," << y;
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        BOOL drawn = FALSE;
        // The pointer to member picks the fixture's action for this case, which SetUp has already
        // created.
        const QImage img = Draw(this->*c.item, c.state, std::nullopt, &drawn);
        EXPECT_TRUE(drawn);
        expect(img, 0, kTop, c.boxTopLeft, "box top-left");
        expect(img, kBw - 1, kTop + kItemH - 1, c.boxBottomRight, "box bottom-right");
        // Column 27 lies just right of the 26-pixel box, and column 26 is the first column outside
        // the box.
        expect(img, kBw + 1, kTop + 1, c.fillAt27, "right of the box");
        expect(img, kBw, kTop + 1, c.fillAt26, "the box's neighbour column");
        // The right end holds no text: it shows the fill or the tiles.
        expect(img, kW - 2, kTop + 1, (c.state & ODS_SELECTED) ? Sys(COLOR_HIGHLIGHT) : tile, "right end");
        // Every text starts at one column, box or not.
        const int ink = LeftmostInk(img, c.textInk, kBw + 1);
        EXPECT_GE(ink, kBw + 3);
        EXPECT_LE(ink, kBw + 6);
        // The embossed pass, for disabled items that are not selected.
        const bool embossed = LeftmostInk(img, Sys(COLOR_3DHILIGHT), kBw + 3) >= 0 &&
                              LeftmostInk(img, Sys(COLOR_3DHILIGHT), kBw + 3) < kW - kBw;
        EXPECT_EQ(embossed, (c.state & ODS_GRAYED) && !(c.state & ODS_SELECTED));
        if (c.item == &MenuDrawing::imageItem)
        {
            // The image sits centred in the box: (2, 2) from its corner; disabled shows it embossed.
            const QRgb imagePixel = img.pixel(2 + 10, kTop + 2 + 10);
            EXPECT_EQ(imagePixel, (c.state & ODS_GRAYED) ? Sys(COLOR_3DSHADOW) : kImageInk);
            EXPECT_TRUE(IsTile(img, 2, kTop + 2)) << "the image's transparent corner shows the tiles";
        }
    }
}

TEST_F(MenuDrawing, CheckedWithoutImageShowsTheSystemMarkInALightBox)
{
    const QImage img = Draw(plainItem, ODS_CHECKED);
    // Pixel (3, 11) lies inside the box and away from the tick, so it shows the box's own fill.
    EXPECT_EQ(img.pixel(3, kTop + 3), Sys(COLOR_3DLIGHT));
    int marks = 0;
    for (int y = kTop; y < kTop + kItemH; ++y)
        for (int x = 0; x < kBw; ++x)
            marks += img.pixel(x, y) == Sys(COLOR_MENUTEXT);
    EXPECT_GE(marks, 15) << "a tick drawn in the menu text colour";

    const QImage selected = Draw(plainItem, ODS_CHECKED | ODS_SELECTED);
    EXPECT_EQ(selected.pixel(3, kTop + 3), Sys(COLOR_MENU)) << "a selected item's box is on the menu colour";
}

TEST_F(MenuDrawing, ItemsWithoutTheKitsRecordAreLeftToTheFrame)
{
    CMyItemData foreign;
    // A record without the kit's magic number, like a null item data, must make OnDrawItem return
    // FALSE and draw nothing, so the item is left to the frame.
    foreign.magicNum = 0x12345678;
    for (UINT_PTR data : {UINT_PTR(0), reinterpret_cast<UINT_PTR>(&foreign)})
    {
        BOOL drawn = TRUE;
        const QImage img = Draw(plainItem, 0, data, &drawn);
        EXPECT_FALSE(drawn);
        EXPECT_EQ(img.pixel(50, kTop + 5), qRgb(255, 0, 255));
    }
}

TEST_F(MenuDrawing, AnOpenMenuContinuesTheScreenPattern)
{
    menu.popup(QPoint(130, 45));
    ASSERT_TRUE(ProcessUntil([&] { return menu.isVisible(); }));
    menu.setActiveAction(plainItem);
    QApplication::processEvents();
    const QImage shot = menu.grab().toImage();
    const QRect plain = menu.actionGeometry(plainItem);
    const QRect image = menu.actionGeometry(imageItem);
    // The grab can be taken at a device pixel ratio above 1, so logical coordinates are scaled
    // before any pixel is read.
    const qreal dpr = shot.devicePixelRatio();
    auto at = [&](int x, int y) { return shot.pixel(int(x * dpr), int(y * dpr)); };
    // An unselected item's right end shows the picture pixel of its screen position.
    const QPoint p(image.right() - 2, image.top() + 1);
    const QPoint s = menu.mapToGlobal(p);
    EXPECT_EQ(at(p.x(), p.y()), PictureAt(s.x() % kPic, s.y() % kPic));
    EXPECT_EQ(at(plain.right() - 2, plain.top() + 1), Sys(COLOR_HIGHLIGHT))
        << "the active item is highlighted";
    EXPECT_GE(image.height(), 24) << "an item has room for its button box";
    menu.hide();
}

TEST_F(MenuDrawing, RecordsFollowTheMenusActions)
{
    QAction* added = menu.addAction("Later");
    EXPECT_EQ(manager.GetItemData(added), nullptr);
    // Emitting the signal directly makes the manager convert the new item without opening the
    // menu.
    emit menu.aboutToShow(); // the kit converts a menu's items before it opens
    ASSERT_NE(manager.GetItemData(added), nullptr);
    EXPECT_EQ(manager.GetItemData(added)->text, "Later");
    EXPECT_EQ(manager.GetItemData(imageItem)->iButton, 0);
    EXPECT_EQ(manager.GetItemData(separator)->fType, UINT(MFT_SEPARATOR));
    // Deleting the action must remove its record; a stale record would still be returned for the
    // dangling pointer.
    delete added;
    EXPECT_EQ(manager.GetItemData(added), nullptr) << "a deleted item's record goes with it";
}

TEST_F(MenuDrawing, ASubmenuItemShowsItsArrowAtTheRight)
{
    QMenu* sub = menu.addMenu("Sub");
    sub->addAction("Inner");
    manager.Install(&menu);
    menu.popup(QPoint(40, 40));
    ASSERT_TRUE(ProcessUntil([&] { return menu.isVisible(); }));
    const QImage shot = menu.grab().toImage();
    const qreal dpr = shot.devicePixelRatio();
    auto inkAtRight = [&](QAction* a)
    {
        const QRect r = menu.actionGeometry(a);
        int ink = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.right() - 20; x <= r.right(); ++x)
            {
                const QPoint g = menu.mapToGlobal(QPoint(x, y));
                // Counts the pixels in the item's rightmost 21 columns that differ from the
                // picture at their screen position; a plain item has none, but the arrow adds more
                // than 4.
                ink += shot.pixel(int(x * dpr), int(y * dpr)) != PictureAt(g.x() % kPic, g.y() % kPic);
            }
        return ink;
    };
    EXPECT_GT(inkAtRight(sub->menuAction()), 4) << "the arrow";
    EXPECT_EQ(inkAtRight(plainItem), 0);
    menu.hide();
}

// The frame's own Game popup, opened from the menu bar as a user opens it, in both resource sets.
class FramePopup : public GameAppTest, public ::testing::WithParamInterface<win32::Language>
{
protected:
    void SetUp() override
    {
        GameAppTest::SetUp();
        // The base SetUp selects English first; switching afterwards means Start loads the
        // resource set under test.
        win32::SetResourceLanguage(GetParam());
    }
};

TEST_P(FramePopup, GameSeparatorsAreEtchedLinesInTheirOwnRoomBetweenTheItemGroups)
{
    CMainFrame& f = Start();
    QMenu* popup = nullptr;
    // Shown without its modal loop, so the test can look at it while it is open.
    f.m_pfnTrackPopup = [&](QMenu* pPopup, const QPoint& pt)
    {
        popup = pPopup;
        pPopup->popup(pt);
    };
    QWidget* gameButton = f.m_wndMenuBar.widgetForAction(f.m_wndMenuBar.GetButtonAction(1));
    ASSERT_NE(gameButton, nullptr);
    QTest::mouseClick(gameButton, Qt::LeftButton);
    ASSERT_TRUE(ProcessUntil([&] { return popup && popup->isVisible(); }));
    // The first button after the system button opens the frame's first popup, which is the Game
    // menu.
    ASSERT_EQ(popup, f.m_menu[0]);

    const QImage shot = popup->grab().toImage();
    const qreal dpr = shot.devicePixelRatio();
    auto at = [&](int x, int y) { return shot.pixel(int(x * dpr), int(y * dpr)); };
    auto itemOf = [&](UINT nID)
    {
        for (QAction* a : popup->actions())
            if (!a->isSeparator() && AfxGetActionId(a) == nID) return popup->actionGeometry(a);
        return QRect();
    };
    const QRect first = itemOf(ID_GAME_NEW);
    ASSERT_FALSE(first.isEmpty());

    // The rows that hold an etched line across the whole item width: shadow, and light under it.
    std::vector<int> lines;
    // The loop stops one row early because each check also reads row y + 1.
    for (int y = 0; y + 1 < popup->height(); ++y)
    {
        bool etched = true;
        for (int x = first.left(); etched && x <= first.right(); ++x)
            etched = at(x, y) == GetSysColor(COLOR_3DSHADOW).rgb() &&
                     at(x, y + 1) == GetSysColor(COLOR_3DHILIGHT).rgb();
        if (etched) lines.push_back(y);
    }
    // Each line lies in the gap between two item groups, clear of both items.
    const std::pair<UINT, UINT> between[] = {
        {ID_GAME_NEW, ID_PLAY_WHITE}, {ID_PLAY_DEMO, ID_GAME_ROLL}, {ID_GAME_HINT, ID_APP_EXIT}};
    // Exactly three etched rows are expected, one for each group boundary; a separator drawn
    // taller or doubled would add rows and fail here.
    ASSERT_EQ(lines.size(), std::size(between));
    for (size_t i = 0; i < lines.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_LT(itemOf(between[i].first).bottom(), lines[i]);
        // The light row y + 1 must also lie above the next item, so the line sits wholly in the
        // gap.
        EXPECT_GT(itemOf(between[i].second).top(), lines[i] + 1);
    }
    popup->hide();
}

// The name generator turns each language into a readable test name, English or Russian.
INSTANTIATE_TEST_SUITE_P(BothSets, FramePopup,
                         ::testing::Values(win32::Language::English, win32::Language::Russian),
                         [](const auto& info)
                         { return info.param == win32::Language::English ? "English" : "Russian"; });
