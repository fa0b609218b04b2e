/*
 * Implements forms, the application object and the screen on top of Qt widgets. A TForm is a
 * top-level QWidget that keeps its components in the order they register, paints its whole area in
 * its own colour, and raises OnCreate, OnShow, OnClose and OnDestroy from Qt's events. Closing the
 * form that Application->MainForm points to ends the program. TApplication wraps Qt's event loop:
 * Run shows the main form and enters the loop unless Terminate has already been called. TScreen
 * reads the primary screen and reports 0 when there is none.
 */
#include "platform/vcl/Forms.h"

#include "platform/vcl/Dialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace vcl
{
namespace
{
TApplication g_application;
TScreen g_screen;
} // namespace

// Callers reach the one application object and the one screen object through these pointers; both
// objects live for the whole program.
TApplication* Application = &g_application;
TScreen* Screen = &g_screen;

TForm::TForm(std::string name, QWidget* parent) : QWidget(parent, Qt::Window)
{
    Name = std::move(name);
    setObjectName(QString::fromStdString(Name));
    // Qt skips clearing the background before paintEvent, which is sound because paintEvent fills
    // all of rect().
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TForm::~TForm()
{
    if (OnDestroy) OnDestroy(this);
    // Clearing MainForm keeps closeEvent and Run from reaching a form that no longer exists.
    if (Application->MainForm == this) Application->MainForm = nullptr;
}

std::string TForm::Caption() const { return windowTitle().toStdString(); }
void TForm::SetCaption(const std::string& c) { setWindowTitle(QString::fromStdString(c)); }

void TForm::SetColor(TColor c)
{
    m_color = c;
    update();
}

void TForm::SetClientSize(int w, int h) { setFixedSize(w, h); }

void TForm::SetBorderStyle(TBorderStyle b)
{
    setWindowFlag(Qt::FramelessWindowHint, b == bsNone);
    // Only bsSingle touches the fixed-size hint, and no style clears it once it is set.
    if (b == bsSingle) setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, true);
}

void TForm::SetFormStyle(TFormStyle s) { setWindowFlag(Qt::WindowStaysOnTopHint, s == fsStayOnTop); }

void TForm::Show()
{
    if (m_screenCenter)
        if (QScreen* s = QGuiApplication::primaryScreen())
        {
            const QRect g = s->geometry();
            // With a 1920x1080 screen at (0,0) and a 640x480 form, the form moves to (640, 300);
            // the division is integer division.
            move(g.x() + (g.width() - width()) / 2, g.y() + (g.height() - height()) / 2);
        }
    show();
}

void TForm::Refresh()
{
    repaint();
}

void TForm::DoCreate()
{
    if (OnCreate) OnCreate(this);
}

void TForm::showEvent(QShowEvent*)
{
    // Qt sends a show event each time the window becomes visible, for example on Show after Hide,
    // so this flag limits OnShow to the first showing.
    if (m_shown) return;
    m_shown = true;
    if (OnShow) OnShow(this);
}

void TForm::closeEvent(QCloseEvent* e)
{
    if (OnClose) OnClose(this);
    e->accept();
    // Qt's exit only stops a loop that is running, so Terminate also sets the flag that Run
    // checks.
    if (Application->MainForm == this) Application->Terminate();
}

void TForm::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), ToQColor(m_color));
}

void TForm::RegisterComponent(TComponent* c) { m_components.push_back(c); }

TComponent* TForm::FindComponent(std::string_view name) const
{
    // Byte lengths must match before the case-insensitive comparison runs. The first match in
    // registration order is returned.
    for (TComponent* c : m_components)
        if (c->Name.size() == name.size() && QString::fromStdString(c->Name).compare(
                                                 QString::fromUtf8(name.data(), static_cast<int>(name.size())),
                                                 Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

std::string TApplication::ExeName() const
{
    return QCoreApplication::applicationFilePath().toStdString();
}

void TApplication::ProcessMessages()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TApplication::Minimize()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) w->showMinimized();
}

void TApplication::Terminate()
{
    m_terminated = true;
    // The flag stops Run from entering the loop if Terminate comes before Run.
    QCoreApplication::exit(0);
}

void TApplication::Run()
{
    if (MainForm) MainForm->Show();
    if (!m_terminated) QApplication::exec();
}

void TApplication::ShowException(const std::exception& e)
{
    ShowMessageRequest({e.what(), QCoreApplication::applicationName().toStdString(), mtError, mbOK});
}

int TApplication::MessageBox(const std::string& text, const std::string& caption)
{
    ShowMessageRequest({text, caption, -1, mbOK});
    // The result is always 1, whatever ShowMessageRequest does.
    return 1;
}

int TScreen::Width() const
{
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().width() : 0;
}

int TScreen::Height() const
{
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().height() : 0;
}

void TScreen::SetCursor(TCursor c)
{
    // Qt stacks override cursors, so each call removes one before it adds one. crHourGlass gives
    // the wait cursor; any other value leaves no override.
    QGuiApplication::restoreOverrideCursor();
    if (c == crHourGlass) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}
} // namespace vcl
