// Lines in files, timers, pictures and message dialogs of the form kit.
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"

#include <QApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace vcl;

namespace
{
fs::path TempDir()
{
    fs::path d = fs::temp_directory_path() / ("vcl-" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
}

std::string ReadBytes(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
} // namespace

TEST(Strings, FilesAreWindows1251WithCrLf)
{
    const fs::path dir = TempDir();
    TStrings lines;
    lines.Add("C:\\Игры\\Zelk\\");
    lines.SaveToFile((dir / "marker.sys").string());
    EXPECT_EQ(ReadBytes(dir / "marker.sys"), "C:\\\xC8\xE3\xF0\xFB\\Zelk\\\r\n");

    TStrings back;
    back.LoadFromFile((dir / "marker.sys").string());
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back[0], "C:\\Игры\\Zelk\\");

    std::ofstream(dir / "lf.txt", std::ios::binary) << "one\ntwo\r\nthree";
    back.LoadFromFile((dir / "lf.txt").string());
    EXPECT_EQ(back.Lines(), (std::vector<std::string>{"one", "two", "three"}));

    EXPECT_THROW(back.LoadFromFile((dir / "missing.txt").string()), EFOpenError);
    try
    {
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
    while (ticks < 2 && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_GE(ticks, 2);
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
    image->LoadFromFile((dir / "OK.BMP").string()); // letter case does not matter
    EXPECT_EQ(image->size(), QSize(4, 3));
    EXPECT_THROW(image->LoadFromFile((dir / "bad.bmp").string()), EInvalidGraphic);
    EXPECT_THROW(image->LoadFromFile((dir / "none.bmp").string()), EFOpenError);
    EXPECT_EQ(image->Picture().size(), QSize(4, 3));
    fs::remove_all(dir);
}

TEST(Dialogs, TheHookSeesTheRequestAndAnswers)
{
    std::vector<TMessageRequest> seen;
    TMessageHook prev = SetMessageHook([&](const TMessageRequest& r) {
        seen.push_back(r);
        return static_cast<int>(mrNo);
    });
    EXPECT_EQ(MessageDlg("Quit?", mtConfirmation, mbYesNo), mrNo);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Text, "Quit?");
    EXPECT_EQ(seen[0].Kind, mtConfirmation);
    EXPECT_EQ(seen[0].Buttons, unsigned(mbYesNo));
    Application->MessageBox("Done", "Title");
    EXPECT_EQ(seen.back().Caption, "Title");
    EXPECT_EQ(seen.back().Kind, -1);
    SetMessageHook(prev);
}
