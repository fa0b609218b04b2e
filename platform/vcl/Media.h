#pragma once
// The media player that shows a video on a panel, and wave sounds. Both sit behind a small interface
// with two implementations: the multimedia one, and a silent one for machines with no sound device or
// no codec (and for tests), in which nothing ever plays.
#include "platform/vcl/ExtCtrls.h"

#include <memory>
#include <string>
#include <vector>

namespace vcl
{
class TForm;

// What the player needs of a video back end.
class IVideoBackend
{
public:
    virtual ~IVideoBackend() = default;
    // False when the file cannot be opened or has nothing to show.
    virtual bool Open(const std::string& realPath) = 0;
    virtual void Play() = 0;
    virtual bool Playing() const = 0;
    // Each decoded frame goes to the sink.
    std::function<void(const QImage&)> FrameSink;
};

class IWaveBackend
{
public:
    virtual ~IWaveBackend() = default;
    virtual bool Load(const std::string& realPath) = 0;
    virtual void Play() = 0;
};

// Silent from now on (tests; a machine without a device): nothing opens, nothing plays.
void SetSilentMedia(bool silent);
bool SilentMedia();

class EMCIDeviceError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

enum TMPModes
{
    mpNotReady,
    mpStopped,
    mpPlaying
};

// The video surface: a panel that shows the latest frame scaled into it.
class TMoviePanel : public TPanel
{
public:
    TMoviePanel(QWidget* parent, std::string name);
    void ShowFrame(const QImage& frame);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QImage m_frame;
};

class TMediaPlayer : public TComponent
{
public:
    TMediaPlayer(TForm* owner, std::string name);
    ~TMediaPlayer() override;
    std::string FileName;
    TMoviePanel* Display = nullptr;
    // Raises EMCIDeviceError when the file cannot be opened.
    void Open();
    void Play();
    TMPModes Mode() const;

private:
    std::unique_ptr<IVideoBackend> m_backend;
};

// The sound device.
class TDXSound : public TComponent
{
public:
    TDXSound(TForm* owner, std::string name);
    // Initialised when a sound device exists and media are not silent.
    bool Initialized() const { return m_initialized; }
    void Initialize();

private:
    bool m_initialized = false;
};

struct TWaveItem
{
    std::string Name;
    std::unique_ptr<IWaveBackend> Wave;
    bool Loaded = false;
    // Raises EFOpenError when the file is missing.
    void LoadFromFile(const std::string& fileName);
    void Play(bool wait);
};

class TDXWaveList : public TComponent
{
public:
    TDXWaveList(TForm* owner, std::string name, TDXSound* sound);
    TWaveItem& Add(const std::string& name);
    int Count() const { return static_cast<int>(m_items.size()); }
    TWaveItem& Items(int i) { return *m_items.at(static_cast<size_t>(i)); }
    TDXSound* DXSound() const { return m_sound; }

private:
    TDXSound* m_sound;
    std::vector<std::unique_ptr<TWaveItem>> m_items;
};
} // namespace vcl
