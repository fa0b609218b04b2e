// The wizard on a screen: over its backdrop, page by page with mouse clicks and real message boxes, to an
// installed game that starts. With ORVANE_SHOTS set, a picture of the screen is saved at each step.
#include "install/Back.h"
#include "install/Inst1.h"
#include "platform/progman/Progman.h"
#include "platform/vcl/Dialogs.h"
#include "platform/win32/Paths.h"
#include "platform/win32/StringTable.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace vcl;

namespace
{
bool ProcessUntil(const std::function<bool()>& done, int limitMs = 15000)
{
    QElapsedTimer t;
    t.start();
    while (!done())
    {
        if (t.elapsed() > limitMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

void Shot(const std::string& name)
{
    const char* dir = std::getenv("ORVANE_SHOTS");
    if (!dir || !*dir) return;
    QCoreApplication::processEvents();
    QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromStdString(std::string(dir) + "/" + name + ".png"));
}

void Click(QWidget* w)
{
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &release);
}

// Answers the next message box with the button of the given role, after a picture of it; keeps its text.
void AnswerNextBox(QMessageBox::ButtonRole role, const std::string& shot, std::string* text)
{
    auto* timer = new QTimer;
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, [=] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        Shot(shot);
        *text = box->text().toStdString();
        for (QAbstractButton* b : box->buttons())
            if (box->buttonRole(b) == role) b->click();
    });
    timer->start();
}

std::string Read(const fs::path& p)
{
    std::ifstream in(p);
    return {std::istreambuf_iterator<char>(in), {}};
}
} // namespace

TEST(WizardWindow, WalkedPageByPageToAnInstalledGameThatStarts)
{
    // The built disc's settings, pictures and licence, with a small game that tells where it was started.
    const fs::path built = fs::path(std::getenv("ORVANE_GAME_DIR")).parent_path();
    const fs::path root = fs::temp_directory_path() / ("wizard-" + std::to_string(::getpid()));
    const fs::path disc = root / "disc", home = root / "home";
    fs::remove_all(root);
    fs::create_directories(disc / "Install");
    fs::create_directories(home);
    fs::copy(built / "gdata", disc / "gdata", fs::copy_options::recursive);
    fs::copy(built / "license.txt", disc / "license.txt");
    std::ofstream(disc / "Install" / "Orvane") << "#!/bin/sh\npwd > '" << (home / "started").string() << "'\n";
    fs::permissions(disc / "Install" / "Orvane", fs::perms::owner_all);
    std::ofstream(disc / "Install" / "Readme.txt") << "readme";
    win32::SetHomeDirForTesting(home.string());
    ::setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);

    auto* form = new TInstform(disc.string() + "/");
    Application->MainForm = form;
    BackForm = new TBackForm(form->RxGradient.StartColor);
    BackForm->Show();
    form->Show();
    ASSERT_TRUE(ProcessUntil([&] { return form->Back->Visible() && !BackForm->BlendBitmap().isNull(); }));
    ProcessUntil([] { return false; }, 600);
    EXPECT_EQ(BackForm->geometry(), QGuiApplication::primaryScreen()->geometry());
    EXPECT_TRUE(form->isVisible());
    Shot("1-welcome");

    Click(form->_next);
    EXPECT_EQ(form->Page(), 1);
    Click(form->Acceptswi);
    Shot("2-licence");
    Click(form->_next);
    EXPECT_EQ(form->Page(), 2);
    Shot("3-folder");

    // A folder without its full path is refused with the installer's own message.
    form->editDir->SetText("Games");
    std::string refusal;
    AnswerNextBox(QMessageBox::AcceptRole, "4-refused", &refusal);
    Click(form->_next);
    EXPECT_EQ(form->Page(), 2);
    EXPECT_EQ(refusal, win32::GetResourceLanguage() == win32::Language::English
                           ? "Choose the folder with its full path on drive C:, such as C:\\Games."
                           : "Укажите папку полным путём на диске C:, например C:\\Games.");

    form->editDir->SetText("C:\\Games");
    form->OnFileCopied = [] { Shot("5-copying"); };
    std::string question;
    AnswerNextBox(QMessageBox::YesRole, "6-question", &question);
    Click(form->_next);
    EXPECT_EQ(question, "Установка успешно завершена! Запустить Orvane ?");
    ASSERT_TRUE(ProcessUntil([&] { return fs::exists(home / "started") && !Read(home / "started").empty(); }));
    EXPECT_EQ(Read(home / "started"), (home / "Games" / "Orvane").string() + "\n");
    EXPECT_EQ(progman::GroupEntryFiles("Orvane").size(), 2u);
    EXPECT_FALSE(form->isVisible());

    delete BackForm;
    BackForm = nullptr;
    delete form;
    win32::SetHomeDirForTesting("");
    fs::remove_all(root);
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    SetSilentMedia(true);
    win32::SetResourceLanguage(win32::SystemLanguage());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
