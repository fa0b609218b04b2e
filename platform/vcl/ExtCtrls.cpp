/*
 * Implements the panel, the picture and the timer. TImage keeps the loaded picture and a shown
 * copy whose key colour has been made transparent, and it paints that copy. TTimer wraps a Qt
 * timer owned by the form and restarts or stops it whenever its interval or enabled flag changes.
 */
#include "platform/vcl/ExtCtrls.h"

#include "platform/vcl/Forms.h"

#include <QFile>
#include <QPainter>
#include <QTimer>

namespace vcl
{
QImage LoadPictureFile(const std::string& fileName)
{
    const std::string path = RealPath(fileName);
    QFile f(QString::fromStdString(path));
    // Both errors carry the Windows-style name as it was given, not the resolved path.
    if (!f.open(QIODevice::ReadOnly)) throw EFOpenError(fileName);
    QImage img;
    if (!img.loadFromData(f.readAll())) throw EInvalidGraphic(fileName);
    return img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

TPanel::TPanel(QWidget* parent, std::string name) : TControl(parent, std::move(name)) {}

void TPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), ToQColor(m_color));
}

TImage::TImage(QWidget* parent, std::string name) : TControl(parent, std::move(name)) {}

void TImage::LoadFromFile(const std::string& fileName) { SetPicture(LoadPictureFile(fileName)); }

void TImage::SetPicture(const QImage& picture)
{
    m_picture = picture;
    // Rebuilds the shown copy from the new picture with the current transparency setting.
    SetTransparent(m_transparent);
    if (m_autoSize && !m_picture.isNull()) resize(m_picture.size());
    update();
}

void TImage::SetTransparent(bool on)
{
    m_transparent = on;
    m_shown = m_picture;
    if (on && !m_picture.isNull())
    {
        // The key is the bottom-left pixel; every pixel of exactly that colour becomes fully
        // transparent (0), so a pixel only one shade off stays opaque.
        const QRgb key = m_picture.pixel(0, m_picture.height() - 1);
        m_shown = m_picture.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < m_shown.height(); ++y)
        {
            auto* row = reinterpret_cast<QRgb*>(m_shown.scanLine(y));
            for (int x = 0; x < m_shown.width(); ++x)
                if (row[x] == key) row[x] = 0;
        }
    }
    update();
}

void TImage::paintEvent(QPaintEvent*)
{
    if (m_shown.isNull()) return;
    QPainter p(this);
    p.drawImage(0, 0, m_shown);
}

TTimer::TTimer(TForm* owner, std::string name) : m_timer(new QTimer(owner))
{
    Name = std::move(name);
    if (owner) owner->RegisterComponent(this);
    QObject::connect(m_timer, &QTimer::timeout, m_timer, [this] {
        if (OnTimer) OnTimer(this);
    });
    // An interval is a count of milliseconds: a negative one keeps the timer's own.
    PublishInt(
        "Interval", [this] { return m_interval; }, [this](long long v) { SetInterval(static_cast<int>(v)); },
        0, INT32_MAX);
    PublishInt("Tag", [this] { return Tag; }, [this](long long v) { Tag = v; });
    // Starts the timer at once with the default 1000 ms, since a new timer is enabled.
    Update();
}

// The lambda captures this, while the QTimer belongs to the form and can outlive this object, so
// it is stopped and disconnected here.
TTimer::~TTimer()
{
    m_timer->stop();
    QObject::disconnect(m_timer, nullptr, nullptr, nullptr);
}

void TTimer::SetInterval(int ms)
{
    m_interval = ms;
    Update();
}

void TTimer::SetEnabled(bool on)
{
    m_enabled = on;
    Update();
}

bool TTimer::Running() const { return m_timer->isActive(); }

// This is the one place that applies interval and enabled together: enabled with 250 ms starts or
// restarts a 250 ms timer, while disabled or an interval of 0 stops it.
void TTimer::Update()
{
    if (m_enabled && m_interval > 0)
        m_timer->start(m_interval);
    else
        m_timer->stop();
}
} // namespace vcl
