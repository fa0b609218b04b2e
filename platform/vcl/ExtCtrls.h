#pragma once
// Panels, pictures and timers.
#include "platform/vcl/Controls.h"

#include <QImage>

class QTimer;

namespace vcl
{
class TForm;

class EInvalidGraphic : public std::runtime_error
{
public:
    explicit EInvalidGraphic(const std::string& file) : std::runtime_error("Bitmap image is not valid: " + file) {}
};

// Reads a picture file (Windows-style name); raises EFOpenError when it cannot be opened and
// EInvalidGraphic when it is not a picture.
QImage LoadPictureFile(const std::string& fileName);

class TPanel : public TControl
{
public:
    TPanel(QWidget* parent, std::string name);

protected:
    void paintEvent(QPaintEvent*) override;
};

class TImage : public TControl
{
public:
    TImage(QWidget* parent, std::string name);
    // Loads a picture; on failure raises and keeps the previous one.
    void LoadFromFile(const std::string& fileName);
    void SetPicture(const QImage& picture);
    const QImage& Picture() const { return m_picture; }
    // Takes the picture's size when a picture is set.
    void SetAutoSize(bool on) { m_autoSize = on; }
    // The colour of the bottom-left pixel shows what lies beneath.
    void SetTransparent(bool on);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QImage m_picture;
    QImage m_shown;
    bool m_autoSize = false;
    bool m_transparent = false;
};

// A timer of the form kit: an interval of 0 or less means stopped.
class TTimer : public TComponent
{
public:
    TTimer(TForm* owner, std::string name);
    ~TTimer() override;
    int Interval() const { return m_interval; }
    void SetInterval(int ms);
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool on);
    bool Running() const;
    TNotifyEvent OnTimer;

private:
    void Update();
    QTimer* m_timer;
    int m_interval = 1000;
    bool m_enabled = true;
};
} // namespace vcl
