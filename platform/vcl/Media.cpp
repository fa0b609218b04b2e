#include "platform/vcl/Media.h"

#include "platform/vcl/Forms.h"

#include <QPainter>
#include <atomic>
#include <filesystem>

#if ORVANE_HAVE_MULTIMEDIA
#include <QAudioDevice>
#include <QAudioOutput>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QSoundEffect>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>
#endif

namespace vcl
{
namespace
{
std::atomic<bool> g_silent{false};

#if ORVANE_HAVE_MULTIMEDIA
// The kit's FFmpeg back end decodes the disc's video by itself; its GStreamer one needs plugin packages
// that a machine may lack, and without them it fails hard. The user's own choice still wins.
void ChooseBackend()
{
    // The initialiser of the local static runs once, however often this is called. It sets the
    // variable only when it is empty, so a value already in the environment stays.
    static const bool once = [] {
        if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "ffmpeg");
        return true;
    }();
    (void)once;
}
#endif

class SilentVideo : public IVideoBackend
{
public:
    // Because Open fails here, TMediaPlayer::Open raises EMCIDeviceError whenever media are
    // silent.
    bool Open(const std::string&) override { return false; }
    void Play() override {}
    bool Playing() const override { return false; }
};

class SilentWave : public IWaveBackend
{
public:
    // Loading reports success, so wave items count as Loaded, but Play does nothing.
    bool Load(const std::string&) override { return true; }
    void Play() override {}
};

#if ORVANE_HAVE_MULTIMEDIA
class QtVideo : public IVideoBackend
{
public:
    QtVideo()
    {
        ChooseBackend();
        m_player.setVideoSink(&m_sink);
        m_player.setAudioOutput(&m_audio);
        // Each valid decoded frame is turned into a QImage and passed on only while a FrameSink is
        // set.
        QObject::connect(&m_sink, &QVideoSink::videoFrameChanged, &m_sink, [this](const QVideoFrame& f) {
            if (FrameSink && f.isValid()) FrameSink(f.toImage());
        });
        // Any player error marks the source as failed for both Open and Playing.
        QObject::connect(&m_player, &QMediaPlayer::errorOccurred, &m_player, [this] { m_failed = true; });
    }
    bool Open(const std::string& path) override
    {
        m_failed = false;
        m_player.setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
        // Opening is asynchronous: wait a moment for the decoder to accept or refuse the file.
        for (int i = 0; i < 200 && !m_failed && m_player.mediaStatus() == QMediaPlayer::LoadingMedia; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
        // A file still loading when the wait ends counts as opened. Only an error, InvalidMedia or
        // NoMedia count as failure.
        return !m_failed && m_player.mediaStatus() != QMediaPlayer::InvalidMedia &&
               m_player.mediaStatus() != QMediaPlayer::NoMedia;
    }
    void Play() override
    {
        m_played = true;
        m_player.play();
    }
    bool Playing() const override
    {
        // Before the first Play, and after an error, the player is never reported as playing.
        if (m_failed || !m_played) return false;
        return m_player.playbackState() == QMediaPlayer::PlayingState &&
               m_player.mediaStatus() != QMediaPlayer::EndOfMedia;
    }

private:
    QMediaPlayer m_player;
    QVideoSink m_sink;
    QAudioOutput m_audio;
    bool m_failed = false;
    bool m_played = false;
};

class QtWave : public IWaveBackend
{
public:
    bool Load(const std::string& path) override
    {
        ChooseBackend();
        // This returns true without waiting, because QSoundEffect loads the file in the
        // background.
        m_effect.setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
        return true;
    }
    void Play() override { m_effect.play(); }

private:
    QSoundEffect m_effect;
};
#endif

std::unique_ptr<IVideoBackend> MakeVideo()
{
#if ORVANE_HAVE_MULTIMEDIA
    if (!g_silent) return std::make_unique<QtVideo>();
#endif
    return std::make_unique<SilentVideo>();
}

std::unique_ptr<IWaveBackend> MakeWave()
{
#if ORVANE_HAVE_MULTIMEDIA
    if (!g_silent) return std::make_unique<QtWave>();
#endif
    return std::make_unique<SilentWave>();
}
} // namespace

void SetSilentMedia(bool silent) { g_silent = silent; }
bool SilentMedia() { return g_silent; }

TMoviePanel::TMoviePanel(QWidget* parent, std::string name) : TPanel(parent, std::move(name)) {}

void TMoviePanel::ShowFrame(const QImage& frame)
{
    m_frame = frame;
    update();
}

void TMoviePanel::paintEvent(QPaintEvent* e)
{
    if (m_frame.isNull())
    {
        TPanel::paintEvent(e);
        return;
    }
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(rect(), m_frame);
}

TMediaPlayer::TMediaPlayer(TForm* owner, std::string name)
{
    Name = std::move(name);
    if (owner) owner->RegisterComponent(this);
}

TMediaPlayer::~TMediaPlayer() = default;

void TMediaPlayer::Open()
{
    m_backend = MakeVideo();
    const std::string path = RealPath(FileName);
    // The path must be an existing regular file before the back end is asked. A failed open drops
    // the back end, so Mode reports mpNotReady afterwards.
    if (!std::filesystem::is_regular_file(path) || !m_backend->Open(path))
    {
        m_backend.reset();
        throw EMCIDeviceError("Cannot open " + FileName);
    }
    // The lambda captures the Display pointer as it is at this moment; assigning Display later has
    // no effect on frames until the next Open.
    if (Display) m_backend->FrameSink = [d = Display](const QImage& f) { d->ShowFrame(f); };
}

void TMediaPlayer::Play()
{
    if (m_backend) m_backend->Play();
}

TMPModes TMediaPlayer::Mode() const
{
    if (!m_backend) return mpNotReady;
    // With a back end present, everything other than playing is reported as mpStopped, including
    // the end of the media.
    return m_backend->Playing() ? mpPlaying : mpStopped;
}

TDXSound::TDXSound(TForm* owner, std::string name)
{
    Name = std::move(name);
    if (owner) owner->RegisterComponent(this);
}

void TDXSound::Initialize()
{
#if ORVANE_HAVE_MULTIMEDIA
    if (!g_silent) ChooseBackend();
    // Being initialised needs media that are not silent and at least one audio output.
    m_initialized = !g_silent && !QMediaDevices::audioOutputs().isEmpty();
#else
    m_initialized = false;
#endif
}

void TWaveItem::LoadFromFile(const std::string& fileName)
{
    const std::string path = RealPath(fileName);
    if (!std::filesystem::is_regular_file(path)) throw EFOpenError(fileName);
    // The back end is made once and reused when the item is loaded again.
    if (!Wave) Wave = MakeWave();
    Loaded = Wave->Load(path);
}

void TWaveItem::Play(bool)
{
    // Nothing plays until a load has succeeded.
    if (Wave && Loaded) Wave->Play();
}

TDXWaveList::TDXWaveList(TForm* owner, std::string name, TDXSound* sound) : m_sound(sound)
{
    Name = std::move(name);
    if (owner) owner->RegisterComponent(this);
}

TWaveItem& TDXWaveList::Add(const std::string& name)
{
    // Items are held by pointer, so references from Add and Items stay valid as the vector grows.
    m_items.push_back(std::make_unique<TWaveItem>());
    m_items.back()->Name = name;
    return *m_items.back();
}
} // namespace vcl
