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
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>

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
    // Time for the window manager and the toolkit to paint what the last step changed.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 200)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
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
// The answerer belongs to the owner: one whose box never came goes with it, not writing later into a text
// that is gone.
void AnswerNextBox(QObject* owner, QMessageBox::ButtonRole role, const std::string& shot, std::string* text)
{
    auto* timer = new QTimer(owner);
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
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Clicks into the folder edit and types over its text, as a user does.
void TypeFolder(TInstform* form, const std::string& folder)
{
    auto* edit = form->editDir->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    form->activateWindow();
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, edit->rect().center());
    edit->setFocus(Qt::MouseFocusReason);
    ProcessUntil([&] { return edit->hasFocus(); }, 2000);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, QString::fromStdString(folder));
    ASSERT_EQ(form->editDir->Text(), folder);
}

// A disc and a home folder of their own for a walk through the wizard.
struct Walk
{
    fs::path root, disc, home;
    TInstform* form = nullptr;
    QObject answers; // the answerers of its message boxes
    explicit Walk(const std::string& name)
    {
        const fs::path built = fs::path(std::getenv("ORVANE_GAME_DIR")).parent_path();
        root = fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
        disc = root / "disc";
        home = root / "home";
        fs::remove_all(root);
        fs::create_directories(disc / "Install");
        fs::create_directories(home);
        fs::copy(built / "gdata", disc / "gdata", fs::copy_options::recursive);
        fs::copy(built / "license.txt", disc / "license.txt");
        win32::SetHomeDirForTesting(home.string());
        ::setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    }
    ~Walk()
    {
        Application->MainForm = nullptr;
        delete BackForm;
        BackForm = nullptr;
        delete form;
        win32::SetHomeDirForTesting("");
        fs::remove_all(root);
    }
    void Open()
    {
        // A wizard that ended before, in an earlier test, has ended the application, after which the
        // toolkit runs no event loop (no message box) until the application's own loop runs again, as it
        // does when a program starts.
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
        form = new TInstform(disc.string() + "/");
        Application->MainForm = form;
        BackForm = new TBackForm(form->RxGradient.StartColor);
        BackForm->Show();
        form->Show();
        ASSERT_TRUE(ProcessUntil([&] { return form->Back->Visible() && !BackForm->BlendBitmap().isNull(); }));
    }
    void ToFolderPage()
    {
        Click(form->_next);
        Click(form->Acceptswi);
        Click(form->_next);
        ASSERT_EQ(form->Page(), 2);
    }
};
} // namespace

TEST(WizardWindow, WalkedPageByPageToAnInstalledGameThatStarts)
{
    // The built disc's settings, pictures and licence, with a small game that tells where it was started.
    Walk w("wizard");
    std::ofstream(w.disc / "Install" / "Orvane")
        << "#!/bin/sh\npwd > '" << (w.home / "started").string() << "'\n";
    fs::permissions(w.disc / "Install" / "Orvane", fs::perms::owner_all);
    std::ofstream(w.disc / "Install" / "Readme.txt") << "readme";
    w.Open();
    TInstform* form = w.form;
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
    AnswerNextBox(&w.answers, QMessageBox::AcceptRole, "4-refused", &refusal);
    Click(form->_next);
    EXPECT_EQ(form->Page(), 2);
    EXPECT_EQ(refusal, win32::GetResourceLanguage() == win32::Language::English
                           ? "Choose the folder with its full path on drive C:, such as C:\\Games."
                           : "Укажите папку полным путём на диске C:, например C:\\Games.");

    // The folder is typed into the edit, which has the focus as Next is pressed: hiding the edit then
    // hands the focus to the folder tree, which must not put its first folder in the edit.
    fs::create_directories(w.home / "Documents");
    TypeFolder(form, "C:\\Games");
    form->OnFileCopied = [] { Shot("5-copying"); };
    std::string question;
    AnswerNextBox(&w.answers, QMessageBox::YesRole, "6-question", &question);
    Click(form->_next);
    EXPECT_EQ(form->DestDir(), "C:\\Games\\Orvane\\");
    EXPECT_EQ(question, "Установка успешно завершена! Запустить Orvane ?");
    ASSERT_TRUE(
        ProcessUntil([&] { return fs::exists(w.home / "started") && !Read(w.home / "started").empty(); }));
    EXPECT_EQ(Read(w.home / "started"), (w.home / "Games" / "Orvane").string() + "\n");
    EXPECT_EQ(progman::GroupEntryFiles("Orvane").size(), 2u);
    EXPECT_FALSE(form->isVisible());
}

TEST(WizardWindow, AFailedCopyLeadsBackToTheFolderPageAndCancelPutsTheUsersFilesBack)
{
    Walk w("wizard-fail");
    // The disc's game with a theme file that the user's folder already holds, changed by the user.
    std::ofstream(w.disc / "Install" / "Orvane") << "#!/bin/sh\n";
    fs::permissions(w.disc / "Install" / "Orvane", fs::perms::owner_all);
    fs::create_directories(w.disc / "Install" / "Art");
    std::ofstream(w.disc / "Install" / "Art" / "Default.tem", std::ios::binary) << std::string(300000, 't');
    std::ofstream(w.disc / "Install" / "Readme.txt") << "readme";
    const std::string mine = "[my theme]\r\nBoard=\xC4\xEE\xF1\xEA\xE0\n\x98\r\n";
    fs::create_directories(w.home / "Games" / "Orvane" / "Art");
    std::ofstream(w.home / "Games" / "Orvane" / "Art" / "Default.tem", std::ios::binary) << mine;
    w.Open();
    w.ToFolderPage();

    // A destination that takes no file of that size: the system's reason is given, and the folder page
    // comes back with Back and Next.
    struct rlimit before;
    ::getrlimit(RLIMIT_FSIZE, &before);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = before;
    small.rlim_cur = 100000;
    ::setrlimit(RLIMIT_FSIZE, &small);
    TypeFolder(w.form, "C:\\Full");
    std::string error;
    AnswerNextBox(&w.answers, QMessageBox::AcceptRole, "7-copy-failed", &error);
    Click(w.form->_next);
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);
    EXPECT_NE(error.find(std::strerror(EFBIG)), std::string::npos) << error;
    EXPECT_NE(error.find("C:\\Full\\Orvane\\Art\\Default.tem"), std::string::npos) << error;
    EXPECT_EQ(w.form->Page(), 2);
    EXPECT_TRUE(w.form->editDir->isVisible());
    EXPECT_TRUE(w.form->_next->isVisible() && w.form->_next->Enabled);
    EXPECT_FALSE(fs::exists(w.home / "Full")) << "what the failed copy made is gone";
    EXPECT_FALSE(fs::exists(w.home / "Orvanepath.sys"));
    Shot("8-back-on-folder-page");

    // Another folder, the user's own; Cancel at the last file puts the user's theme back as it was.
    TypeFolder(w.form, "C:\\Games");
    std::string sure;
    w.form->OnFileCopied = [&]
    {
        if (w.form->CopiedFiles() == w.form->TotalFiles())
        {
            AnswerNextBox(&w.answers, QMessageBox::YesRole, "9-cancel", &sure);
            Click(w.form->_cancel);
        }
    };
    Click(w.form->_next);
    EXPECT_EQ(sure, "Вы уверены, что хотите выйти?");
    EXPECT_FALSE(w.form->isVisible());
    EXPECT_TRUE(Read(w.home / "Games" / "Orvane" / "Art" / "Default.tem") == mine)
        << "the user's theme, byte for byte";
    std::vector<std::string> left;
    for (const auto& e : fs::recursive_directory_iterator(w.home / "Games"))
        left.push_back(fs::relative(e.path(), w.home / "Games").string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"Orvane", "Orvane/Art", "Orvane/Art/Default.tem"}));
    EXPECT_FALSE(fs::exists(w.home / "Orvanepath.sys"));
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    SetSilentMedia(true);
    win32::SetResourceLanguage(win32::SystemLanguage());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
