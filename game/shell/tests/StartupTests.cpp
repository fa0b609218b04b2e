// The game's program started as a user starts it from a terminal: from a folder other than its own.
#include "ShellTestEnv.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>

#include <cstdlib>
#include <filesystem>
#include <string>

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
} // namespace

TEST(Startup, FromAnotherFolderTheGameFindsItsArtBesideItsProgram)
{
    const char* gameDir = std::getenv("ORVANE_GAME_DIR");
    ASSERT_NE(gameDir, nullptr);
    const QString program = QDir(gameDir).filePath("Orvane");
    if (!std::filesystem::exists(program.toStdString())) GTEST_SKIP() << "the game's program is not built";

    ASSERT_EQ(RedPixels(QGuiApplication::primaryScreen()->grabWindow(0).toImage()), 0);
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    QProcess game;
    game.setWorkingDirectory(elsewhere.path());
    game.setProcessChannelMode(QProcess::ForwardedChannels);
    game.start(program, {});
    ASSERT_TRUE(game.waitForStarted());

    // The board is drawn (a missing Art folder leaves the window empty behind its error boxes).
    int red = 0;
    const bool drawn = ProcessUntil(
        [&]
        {
            red = RedPixels(QGuiApplication::primaryScreen()->grabWindow(0).toImage());
            return red > 1000 || game.state() != QProcess::Running;
        },
        60000);
    const std::string cwd = std::filesystem::read_symlink("/proc/" + std::to_string(game.processId()) + "/cwd");
    EXPECT_EQ(game.state(), QProcess::Running) << "the game ended";
    EXPECT_TRUE(drawn && red > 1000) << "no board on the screen; the game works in " << cwd;
    EXPECT_TRUE(std::filesystem::equivalent(cwd, gameDir)) << cwd;
    game.kill();
    game.waitForFinished();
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
