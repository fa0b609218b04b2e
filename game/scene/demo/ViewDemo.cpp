// A small program that shows the 3D view in a plain window and lets a game be played with the mouse:
// left clicks roll, pick and place, a right click puts a held stone back, right drags turn the camera (Shift
// pans, Ctrl zooms, Ctrl+Shift rolls). Keys: 2 and 3 switch the flat and the perspective view, Enter resets
// the camera, N starts a new game, L, S and Y choose long, short and symmetrical nards, D a demo, H hot seat,
// W and B play white or black against the computer. Run it in the game folder (where Art is).
#include "game/res/Strings.h"
#include "game/scene/View3D.h"
#include "platform/d3d8/D3DWindow.h"
#include "platform/mfc/win/QtFramework.h"
#include "platform/win32/StringTable.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace
{
// Keys of the demo window, handled before the view sees them.
class CKeyFilter : public QObject
{
public:
    explicit CKeyFilter(C3DView* pView) : m_pView(pView) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress) return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        CGame& g = m_pView->m_game;
        switch (k->key())
        {
        case Qt::Key_2:
            m_pView->On2DMode();
            return true;
        case Qt::Key_3:
            m_pView->On3DMode();
            return true;
        case Qt::Key_Return:
            m_pView->OnNormalizeCamera();
            return true;
        case Qt::Key_N:
            m_pView->SendMessage(WM_COMMAND, ID_GAME_NEW);
            return true;
        case Qt::Key_L:
            m_pView->SendMessage(WM_COMMAND, ID_VARIANT_LONG);
            return true;
        case Qt::Key_S:
            m_pView->SendMessage(WM_COMMAND, ID_VARIANT_SHORT);
            return true;
        case Qt::Key_Y:
            m_pView->SendMessage(WM_COMMAND, ID_VARIANT_SYMMETRICAL);
            return true;
        case Qt::Key_D:
            m_pView->SendMessage(WM_COMMAND, ID_PLAY_DEMO);
            return true;
        case Qt::Key_H:
            m_pView->SendMessage(WM_COMMAND, ID_PLAY_BOTH);
            return true;
        case Qt::Key_W:
            m_pView->SendMessage(WM_COMMAND, ID_PLAY_WHITE);
            return true;
        case Qt::Key_B:
            m_pView->SendMessage(WM_COMMAND, ID_PLAY_BLACK);
            return true;
        case Qt::Key_U:
            m_pView->SendMessage(WM_COMMAND, ID_GAME_UNDO);
            return true;
        default:
            (void)g;
            return false;
        }
    }

private:
    C3DView* m_pView;
};
} // namespace

int main(int argc, char** argv)
{
    QSurfaceFormat::setDefaultFormat(CD3DWindow::RequiredFormat());
    QApplication app(argc, argv);
    RegisterStringTables();
    win32::SetResourceLanguage(QLocale::system().language() == QLocale::English ? win32::Language::English
                                                                                : win32::Language::Russian);
    AfxInstallQt();
    int rc = 0;
    {
        QWidget window;
        window.setWindowTitle("Orvane - board");
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        C3DView view;
        if (!view.Create(&window)) return 1;
        layout->addWidget(view.GetWidget());
        CKeyFilter keys(&view);
        view.GetWidget()->installEventFilter(&keys);
        window.resize(1024, 768);
        window.show();
        view.OnActivate(TRUE);
        view.SendMessage(WM_COMMAND, ID_GAME_NEW);

        // The idle loop: a frame whenever the event queue is empty.
        QTimer idle;
        QObject::connect(&idle, &QTimer::timeout, [&view] { view.RenderIdleFrame(); });
        idle.start(0);
        rc = app.exec();
    }
    AfxUninstallQt();
    return rc;
}
