// Lines in files, timers, pictures and message dialogs of the form kit.
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/FileCtrl.h"
#include "platform/vcl/FileUtil.h"
#include "platform/vcl/Gauges.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win32/Paths.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QTreeView>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace vcl;

namespace
{
fs::path TempDir()
{
    // Each process id gets its own folder, so tests that run at the same time do not share files.
    fs::path d = fs::temp_directory_path() / ("vcl-" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
}

std::string ReadBytes(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    // Reads the whole file as raw bytes, with no newline translation.
    return {std::istreambuf_iterator<char>(in), {}};
}
} // namespace

TEST(Strings, FilesAreWindows1251WithCrLf)
{
    const fs::path dir = TempDir();
    TStrings lines;
    lines.Add("C:\\Игры\\Zelk\\");
    lines.SaveToFile((dir / "marker.sys").string());
    // The Cyrillic folder name is saved as single-byte characters, one per letter, and the line
    // ends in CR LF.
    EXPECT_EQ(ReadBytes(dir / "marker.sys"), "C:\\\xC8\xE3\xF0\xFB\\Zelk\\\r\n");

    TStrings back;
    back.LoadFromFile((dir / "marker.sys").string());
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back[0], "C:\\Игры\\Zelk\\");

    // A file that mixes LF, CR LF and a last line with no ending still splits into three lines.
    std::ofstream(dir / "lf.txt", std::ios::binary) << "one\ntwo\r\nthree";
    back.LoadFromFile((dir / "lf.txt").string());
    EXPECT_EQ(back.Lines(), (std::vector<std::string>{"one", "two", "three"}));

    EXPECT_THROW(back.LoadFromFile((dir / "missing.txt").string()), EFOpenError);
    try
    {
        // Saving into a folder that does not exist must raise, with the full path in the message.
        lines.SaveToFile((dir / "no folder" / "x.sys").string());
        FAIL();
    }
    catch (const EFCreateError& e)
    {
        EXPECT_EQ(std::string(e.what()), "Cannot create file " + (dir / "no folder" / "x.sys").string());
    }
    fs::remove_all(dir);
}

TEST(Timer, AnIntervalOfZeroOrLessMeansStopped)
{
    TForm form("Form");
    TTimer timer(&form, "Timer");
    int ticks = 0;
    timer.OnTimer = [&](TObject*) { ++ticks; };
    timer.SetInterval(5);
    EXPECT_TRUE(timer.Running());
    QElapsedTimer t;
    t.start();
    // Runs the event loop in 5-millisecond slices until two ticks arrive or 5 seconds pass.
    while (ticks < 2 && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_GE(ticks, 2);
    // Both zero and a negative interval stop the timer, and disabling stops it even with a
    // positive interval.
    for (int interval : {0, -1})
    {
        timer.SetInterval(interval);
        EXPECT_FALSE(timer.Running()) << interval;
    }
    timer.SetInterval(100);
    timer.SetEnabled(false);
    EXPECT_FALSE(timer.Running());
}

TEST(Image, AFileThatIsNoPictureRaisesAndKeepsThePicture)
{
    const fs::path dir = TempDir();
    QImage img(4, 3, QImage::Format_RGB32);
    img.fill(Qt::red);
    img.save(QString::fromStdString((dir / "ok.bmp").string()), "BMP");
    std::ofstream(dir / "bad.bmp") << "not a bitmap";

    TForm form("Form");
    TImage* image = new TImage(&form, "Info");
    image->SetAutoSize(true);
    // The file was saved as ok.bmp. Loading it as OK.BMP checks that names match without regard to
    // case, and AutoSize makes the control take the picture's 4×3 size.
    image->LoadFromFile((dir / "OK.BMP").string()); // letter case does not matter
    EXPECT_EQ(image->size(), QSize(4, 3));
    EXPECT_THROW(image->LoadFromFile((dir / "bad.bmp").string()), EInvalidGraphic);
    EXPECT_THROW(image->LoadFromFile((dir / "none.bmp").string()), EFOpenError);
    // After both failed loads, the first picture is still held.
    EXPECT_EQ(image->Picture().size(), QSize(4, 3));
    fs::remove_all(dir);
}

TEST(Dialogs, TheHookSeesTheRequestAndAnswers)
{
    std::vector<TMessageRequest> seen;
    // The hook takes each message box instead of showing it, and its return value is the answer.
    // SetMessageHook returns the previous hook so the test can restore it at the end.
    TMessageHook prev = SetMessageHook([&](const TMessageRequest& r) {
        seen.push_back(r);
        return static_cast<int>(mrNo);
    });
    EXPECT_EQ(MessageDlg("Quit?", mtConfirmation, mbYesNo), mrNo);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Text, "Quit?");
    EXPECT_EQ(seen[0].Kind, mtConfirmation);
    EXPECT_EQ(seen[0].Buttons, unsigned(mbYesNo));
    // A plain message box carries its caption and reports its kind as -1.
    Application->MessageBox("Done", "Title");
    EXPECT_EQ(seen.back().Caption, "Title");
    EXPECT_EQ(seen.back().Kind, -1);
    SetMessageHook(prev);
}

TEST(FolderOutline, OnlyTheUsersChoiceChangesTheFolder)
{
    // Getting the focus (a page hiding the focused edit, a dialog closing) makes the view's first row
    // current without selecting it: no choice, so no change. A click is one.
    const std::filesystem::path home = std::filesystem::temp_directory_path() / ("outline-" + std::to_string(::getpid()));
    std::filesystem::create_directories(home / "Documents");
    std::filesystem::create_directories(home / "Games");
    // The outline's root is this test's home folder, which holds two subfolders.
    win32::SetHomeDirForTesting(home.string());
    {
        TForm form("Form");
        auto* outline = new TDirectoryOutline(&form, "Directories");
        outline->SetBounds(0, 0, 240, 200);
        std::vector<std::string> changes;
        outline->OnChange = [&](TObject*) { changes.push_back(outline->Directory()); };
        form.Show();
        auto* tree = outline->findChild<QTreeView*>();
        ASSERT_NE(tree, nullptr);
        QElapsedTimer t;
        t.start();
        // The model fills in its rows in the background, so the loop waits up to 5 seconds for
        // both rows.
        while (tree->model()->rowCount(tree->rootIndex()) < 2 && t.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_EQ(tree->model()->rowCount(tree->rootIndex()), 2);

        QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(tree, &focus);
        EXPECT_TRUE(tree->currentIndex().isValid()) << "the view made a row current";
        EXPECT_TRUE(changes.empty());

        const QModelIndex games = tree->model()->index(1, 0, tree->rootIndex());
        tree->selectionModel()->select(games, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // Selecting the second row is a choice, so exactly one change arrives, with the folder
        // shown as a path under C:\.
        EXPECT_EQ(changes, std::vector<std::string>{"C:\\" + tree->model()->data(games).toString().toStdString()});
    }
    win32::SetHomeDirForTesting("");
    std::filesystem::remove_all(home);
}

TEST(FileUtil, CopyKeepsTimeAndRunBitsAndDrivesTheGauge)
{
    const fs::path dir = TempDir();
    // 3 << 20 is 3,145,728 bytes. The target's two folder levels do not exist yet.
    std::ofstream(dir / "game", std::ios::binary) << std::string(3 << 20, 'x');
    fs::permissions(dir / "game", fs::perms::owner_all | fs::perms::group_read);
    const auto when = fs::file_time_type::clock::now() - std::chrono::hours(48);
    fs::last_write_time(dir / "game", when);

    TForm form("Form");
    TGauge* gauge = new TGauge(&form, "Progres");
    std::vector<long long> positions;
    // The callback records the gauge's position each time it is called and always returns true.
    CopyFile((dir / "game").string(), (dir / "sub" / "deeper" / "game").string(), gauge, [&] {
        positions.push_back(gauge->Progress());
        return true;
    });
    const fs::path copy = dir / "sub" / "deeper" / "game";
    EXPECT_EQ(fs::file_size(copy), 3u << 20);
    EXPECT_EQ(fs::last_write_time(copy), when);
    EXPECT_NE(fs::status(copy).permissions() & fs::perms::owner_exec, fs::perms::none);
    EXPECT_EQ(gauge->MaxValue(), 3 << 20);
    // The gauge's maximum is the file size and the last recorded position is the full size, yet
    // the gauge is back at 0 once the copy ends.
    EXPECT_EQ(gauge->Progress(), 0) << "back to 0 when the file is done";
    ASSERT_FALSE(positions.empty());
    EXPECT_EQ(positions.back(), 3 << 20);

    // A file of the same name is replaced and takes the source's run bits and time.
    std::ofstream(copy, std::ios::binary | std::ios::trunc) << "older and shorter";
    // The old copy has no run bit, so the second copy must carry over the source's run bits and
    // time.
    fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write);
    CopyFile((dir / "game").string(), copy.string(), nullptr);
    EXPECT_EQ(fs::file_size(copy), 3u << 20);
    EXPECT_EQ(fs::last_write_time(copy), when);
    EXPECT_NE(fs::status(copy).permissions() & fs::perms::owner_exec, fs::perms::none);

    // A read-only file of the same name refuses the copy; a missing source cannot be opened.
    fs::permissions(copy, fs::perms::owner_read);
    EXPECT_THROW(CopyFile((dir / "game").string(), copy.string(), nullptr), EFCreateError);
    EXPECT_THROW(CopyFile((dir / "none").string(), (dir / "x").string(), nullptr), EFOpenError);

    // Folder removal takes read-only files too.
    EXPECT_TRUE(ClearDir((dir / "sub").string(), true));
    EXPECT_FALSE(fs::exists(dir / "sub"));
    // GAME finds game, so the name lookup ignores case, and a file is not reported as a folder.
    EXPECT_TRUE(FileExists((dir / "GAME").string()));
    EXPECT_FALSE(DirectoryExists((dir / "game").string()));
    EXPECT_EQ(ExtractFilePath("C:\\a\\b.exe"), "C:\\a\\");
    fs::remove_all(dir);
}
