#pragma once
// The horizontal gauge: the filled part in ForeColor, the rest in BackColor, the percentage in the
// middle drawn in the opposite colour over each part.
#include "platform/vcl/Controls.h"

namespace vcl
{
class TGauge : public TControl
{
public:
    TGauge(QWidget* parent, std::string name);
    void SetMinValue(long long v);
    void SetMaxValue(long long v);
    void SetProgress(long long v);
    long long MinValue() const { return m_min; }
    long long MaxValue() const { return m_max; }
    long long Progress() const { return m_progress; }
    // The percentage shown, in integers.
    int PercentDone() const;
    TColor ForeColor() const { return m_fore; }
    TColor BackColor() const { return m_back; }
    void SetForeColor(TColor c);
    void SetBackColor(TColor c);
    void SetShowText(bool on);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    long long m_min = 0, m_max = 100, m_progress = 0;
    TColor m_fore = clBlack, m_back = clWhite;
    bool m_showText = true;
};
} // namespace vcl
