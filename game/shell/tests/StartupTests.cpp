// The game's program started as a user starts it from a terminal: from a folder other than its own.
#include "ShellTestEnv.h"
#include "tests/XcbAtom.h"

#include <QDir>
#include <QGuiApplication>
#include <QProcessEnvironment>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

static ::testing::Environment* const g_env = ::testing::AddGlobalTestEnvironment(new ShellEnvironment);

namespace
{
// Pixels of the screen in the red of the board's points: none while the window is empty or a message box
// stands alone on it.
int RedPixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
        {
            const QRgb c = image.pixel(x, y);
            if (qRed(c) > 110 && qGreen(c) < 50 && qBlue(c) < 50) ++n;
        }
    return n;
}

// Mapped dialog windows on the display (a message box is one), found through the X server, so another
// program's are seen too. Each top-level window and its children are asked, as a window manager puts a
// program's window inside a frame of its own.
int DialogWindowsShown()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) return -1;
    xcb_connection_t* c = x11->connection();
    const xcb_atom_t type = InternAtom(c, "_NET_WM_WINDOW_TYPE"),
                     dialog = InternAtom(c, "_NET_WM_WINDOW_TYPE_DIALOG");
    auto children = [c](xcb_window_t w)
    {
        std::vector<xcb_window_t> out;
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&free)> r(
            xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr), &free);
        if (r)
            out.assign(xcb_query_tree_children(r.get()),
                       xcb_query_tree_children(r.get()) + xcb_query_tree_children_length(r.get()));
        return out;
    };
    auto isShownDialog = [&](xcb_window_t w)
    {
        std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&free)> a(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr), &free);
        if (!a || a->map_state != XCB_MAP_STATE_VIEWABLE) return false;
        std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> p(
            xcb_get_property_reply(c, xcb_get_property(c, 0, w, type, XCB_ATOM_ATOM, 0, 16), nullptr), &free);
        if (!p || p->format != 32) return false;
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(p.get()));
        const int n = xcb_get_property_value_length(p.get()) / 4;
        return std::find(atoms, atoms + n, dialog) != atoms + n;
    };
    int shown = 0;
    for (xcb_window_t top : children(RootWindow(c)))
    {
        if (isShownDialog(top)) ++shown;
        for (xcb_window_t inner : children(top))
            if (isShownDialog(inner)) ++shown;
    }
    return shown;
}

// Starts the built game in a folder of its own with the given environment, waits for the board on the
// screen, and checks that no message box came with it.
void StartAndSeeTheBoard(const QProcessEnvironment& env)
{
    const char* gameDir = std::getenv("ORVANE_GAME_DIR");
    ASSERT_NE(gameDir, nullptr);
    const QString program = QDir(gameDir).filePath("Orvane");
    if (!std::filesystem::exists(program.toStdString())) GTEST_SKIP() << "the game's program is not built";

    ASSERT_EQ(RedPixels(QGuiApplication::primaryScreen()->grabWindow(0).toImage()), 0);
    ASSERT_EQ(DialogWindowsShown(), 0);
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    QProcess game;
    game.setWorkingDirectory(elsewhere.path());
    game.setProcessEnvironment(env);
    game.setProcessChannelMode(QProcess::ForwardedChannels);
    game.start(program, {});
    ASSERT_TRUE(game.waitForStarted());

    // The board is drawn (a missing Art folder, or a model read wrong, leaves the window empty behind its
    // error boxes).
    int red = 0;
    const bool drawn = ProcessUntil(
        [&]
        {
            red = RedPixels(QGuiApplication::primaryScreen()->grabWindow(0).toImage());
            return red > 1000 || game.state() != QProcess::Running;
        },
        60000);
    const std::string cwd =
        std::filesystem::read_symlink("/proc/" + std::to_string(game.processId()) + "/cwd");
    EXPECT_EQ(game.state(), QProcess::Running) << "the game ended";
    EXPECT_TRUE(drawn && red > 1000) << "no board on the screen; the game works in " << cwd;
    EXPECT_TRUE(std::filesystem::equivalent(cwd, gameDir)) << cwd;
    // A box would have come up before the board: once the board is drawn, none is open.
    EXPECT_EQ(DialogWindowsShown(), 0) << "a message box opened";
    game.kill();
    game.waitForFinished();
}
} // namespace

TEST(Startup, FromAnotherFolderTheGameFindsItsArtBesideItsProgram)
{
    StartAndSeeTheBoard(QProcessEnvironment::systemEnvironment());
}

// A desktop whose numbers have a decimal comma: the models, pictures and theme are read as under any other.
TEST(Startup, UnderARussianDesktopTheBoardIsDrawnWithoutMessages)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LANG", "ru_RU.UTF-8");
    env.remove("LC_ALL");
    env.remove("LC_NUMERIC");
    env.remove("LANGUAGE");
    StartAndSeeTheBoard(env);
}

TEST(Startup, MakeRunBuildsOnlyTheGameItStarts)
{
    const char* source = std::getenv("ORVANE_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    QProcess make;
    make.start("make", {"-n", "-C", source, "run"});
    ASSERT_TRUE(make.waitForFinished(30000));
    const QStringList lines = QString::fromUtf8(make.readAllStandardOutput()).split('\n');
    QStringList builds;
    for (const QString& line : lines)
        if (line.contains("cmake --build")) builds << line;
    ASSERT_EQ(builds.size(), 1) << builds.join('\n').toStdString();
    // The game's target brings its Art folder; the test programs and the disc's other programs stay unbuilt.
    EXPECT_TRUE(builds[0].endsWith("--target Orvane")) << builds[0].toStdString();
    EXPECT_TRUE(lines.contains("cd build/disc/Install && ./Orvane"));
}
