#pragma once
// Forms, the application object and the screen.
#include "platform/vcl/Controls.h"

#include <exception>
#include <string>
#include <vector>

namespace vcl
{
enum TBorderStyle
{
    bsNone,
    bsSingle,
    bsSizeable
};
enum TFormStyle
{
    fsNormal,
    fsStayOnTop
};

class TForm : public QWidget, public TComponent
{
public:
    explicit TForm(std::string name, QWidget* parent = nullptr);
    ~TForm() override;

    std::string Caption() const;
    void SetCaption(const std::string& c);
    TColor Color() const { return m_color; }
    void SetColor(TColor c);
    void SetClientSize(int w, int h);
    void SetBorderStyle(TBorderStyle b);
    void SetFormStyle(TFormStyle s);
    // Centred on the screen each time it is shown.
    void SetScreenCenter(bool on) { m_screenCenter = on; }

    // Shows the window and runs OnShow on its first showing.
    void Show();
    void Hide() { hide(); }
    // Closes the window: OnClose runs, and closing the main form ends the program.
    void Close() { close(); }
    // Repaints the form and its controls at once.
    void Refresh();

    TNotifyEvent OnCreate, OnShow, OnClose, OnDestroy;

    void RegisterComponent(TComponent* c);
    // A component of the form by name (letter case ignored), or null.
    TComponent* FindComponent(std::string_view name) const;
    const std::vector<TComponent*>& Components() const { return m_components; }

protected:
    // Runs OnCreate; derived forms call it at the end of their construction.
    void DoCreate();
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    std::vector<TComponent*> m_components;
    TColor m_color = clBtnFace;
    bool m_screenCenter = false;
    bool m_shown = false;
};

struct TMessageRequest
{
    std::string Text;
    std::string Caption;
    int Kind = 0;    // TMsgDlgType, or -1 for a plain box
    unsigned Buttons = 0; // TMsgDlgButtons
};

class TApplication
{
public:
    TForm* MainForm = nullptr;

    // The program file's full path.
    std::string ExeName() const;
    void ProcessMessages();
    void Minimize();
    // Ends the message loop; the program ends when Run returns.
    void Terminate();
    bool Terminated() const { return m_terminated; }
    void Run();
    // The default error report: a message box with the exception's text.
    void ShowException(const std::exception& e);
    // A plain message box with an OK button; returns IDOK (1).
    int MessageBox(const std::string& text, const std::string& caption);

private:
    bool m_terminated = false;
};

extern TApplication* Application;

struct TScreen
{
    int Width() const;
    int Height() const;
    void SetCursor(TCursor c);
};
extern TScreen* Screen;
} // namespace vcl
