// The 3D view's side of interface themes: the theme command with its file dialog, and the scene operations
// each theme key drives.
#include "game/res/Resource.h"
#include "game/scene/View3D.h"
#include "game/scene/ViewTheme.h"

#include "platform/win32/Paths.h"
#include "platform/win32/StringTable.h"

#include <QFileDialog>

void C3DView::LoadInterfaceTheme()
{
    // The view carries out every key itself (its IThemeScene operations in SceneSetup.cpp).
    ApplyInterfaceTheme(g_strThemePath, *this);
}

void C3DView::OnInterfaceTheme()
{
    std::string strPath = g_strThemePath;
    BOOL bChosen = FALSE;
    if (m_pfnChooseThemeFile)
        bChosen = m_pfnChooseThemeFile(strPath);
    else
    {
        // The working folder stays where it is: every "Art\" name of the game is relative to it.
        QFileDialog dlg(GetWidget(), QString(), QString::fromStdString(win32::ResolvePath(strPath)),
                        QString::fromStdString(win32::LoadResString(IDS_FILTER_THEMES)));
        dlg.setFileMode(QFileDialog::ExistingFile);
        dlg.setDefaultSuffix("tem");
        if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
        {
            strPath = dlg.selectedFiles().front().toStdString();
            bChosen = TRUE;
        }
    }
    if (!bChosen) return;
    g_strThemePath = strPath;
    LoadInterfaceTheme();
}
