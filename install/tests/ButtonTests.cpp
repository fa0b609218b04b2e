// The flat push button: its two looks as pixels, and which presses click.
#include "install/ButtonCompsx.h"
#include "platform/vcl/Forms.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

using namespace vcl;

namespace
{
// Sends one synthetic mouse event straight to the widget, so the button's handlers have run by the
// time this returns. The held buttons include the pressed one only on a press, so a release
// reports no button held, as a real release does.
void Mouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, QPoint p)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
    QMouseEvent e(type, QPointF(p), w->mapToGlobal(QPointF(p)), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// Reads the colour from the button's own canvas image rather than the screen, so no window has to
// be shown, and packs it with RGB into a TColor for comparison.
TColor At(TAOLButton* b, int x, int y)
{
    const QColor c = b->Canvas.Image().pixelColor(x, y);
    return RGB(c.red(), c.green(), c.blue());
}

// These are the built-in Color and RaiseColor from the construction test. For example, 52 +
// 105×256 + 165×65536 = 10840372.
constexpr TColor kFace = RGB(52, 105, 165), kLit = RGB(138, 162, 215);

// One expected colour at one position of the button's canvas.
struct Pixel
{
    int x, y;
    TColor color;
};

// The raised look of an 89 by 23 button without a caption.
const Pixel kRaised[] = {
    {0, 0, clBlack},  {88, 22, clBlack}, {44, 0, clBlack},  {0, 11, clBlack},  // frame
    {1, 1, kLit},     {2, 11, kLit},     {44, 2, kLit},     {85, 1, kLit},     // lit strips
    {86, 1, clBlack}, {87, 11, clBlack}, {1, 20, clBlack},  {44, 21, clBlack}, // dark strips over their ends
    {1, 19, kLit},    {3, 3, kFace},     {85, 19, kFace},   {44, 11, kFace},   // face
};
// The pressed look: a flat face under a one-pixel dark line, no strips.
const Pixel kPressed[] = {
    {0, 0, clBlack}, {88, 22, clBlack}, {1, 1, clBlack},  {87, 1, clBlack}, {1, 2, kFace},
    {44, 2, kFace},  {87, 11, kFace},   {44, 21, kFace},  {2, 11, kFace},   {88, 11, clBlack},
};

// The button belongs to the form, and every handler appends to events, so a test can check both
// which handlers ran and their order.
struct Fixture
{
    TForm form{"Form"};
    TAOLButton* b = new TAOLButton(&form, "Install");
    std::vector<std::string> events;
    Fixture()
    {
        // The caption is cleared so that no text covers the face pixels the look tables check.
        b->SetCaption("");
        // Records "click?" instead of "click" if the handler receives a sender other than this
        // button.
        b->OnClick = [this](TObject* s) { events.push_back(s == b ? "click" : "click?"); };
        b->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { events.push_back("down"); };
        b->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { events.push_back("up"); };
        // The qualified name sets the OnMouseMove member declared in TControl.
        b->TControl::OnMouseMove = [this](TObject*, TShiftState, int, int) { events.push_back("move"); };
    }
    // Checks only the listed pixels, not the whole image; the label and the position show up in
    // any failure.
    void ExpectLook(const Pixel* px, size_t n, const char* what)
    {
        for (size_t i = 0; i < n; ++i)
            EXPECT_EQ(At(b, px[i].x, px[i].y), px[i].color) << what << " at " << px[i].x << "," << px[i].y;
    }
    void ExpectRaised() { ExpectLook(kRaised, std::size(kRaised), "raised"); }
    void ExpectPressed() { ExpectLook(kPressed, std::size(kPressed), "pressed"); }
};
} // namespace

// A button on a form shows its name as its caption, while a button with no owner starts with an
// empty caption.
TEST(FlatButton, ConstructionShowsTheNameAndTheBuiltInLook)
{
    TForm form("Form");
    TAOLButton* b = new TAOLButton(&form, "Install");
    EXPECT_EQ(b->Caption(), "Install");
    EXPECT_EQ(b->size(), QSize(89, 23));
    EXPECT_EQ(b->Color(), 10840372);
    EXPECT_EQ(b->RaiseColor(), 14131850);
    EXPECT_EQ(b->Font().Name, "Arial");
    EXPECT_EQ(b->Font().Size(), 8);
    EXPECT_EQ(b->Font().Style, fsBold);
    EXPECT_EQ(b->Font().Color, clWhite);
    EXPECT_TRUE(b->Enabled);
    TAOLButton loose(nullptr, "Loose");
    EXPECT_EQ(loose.Caption(), "");
}

// The click is raised inside the release, after OnMouseDown and before OnMouseUp.
TEST(FlatButton, PressReleaseClicksBeforeMouseUpAndTurnsRaisedAgain)
{
    Fixture f;
    f.ExpectRaised();
    Mouse(f.b, QEvent::MouseButtonPress, Qt::LeftButton, {10, 10});
    f.ExpectPressed();
    Mouse(f.b, QEvent::MouseButtonRelease, Qt::LeftButton, {10, 10});
    f.ExpectRaised();
    EXPECT_EQ(f.events, (std::vector<std::string>{"down", "click", "up"}));
}

TEST(FlatButton, PressesThatDoNothing)
{
    {
        // A disabled button reports neither the press nor the release, but it still reports the
        // mouse move.
        Fixture f; // disabled: same look, no events but the mouse move
        f.b->Enabled = false;
        Mouse(f.b, QEvent::MouseButtonPress, Qt::LeftButton, {10, 10});
        f.ExpectRaised();
        QMouseEvent move(QEvent::MouseMove, QPointF(11, 11), f.b->mapToGlobal(QPointF(11, 11)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(f.b, &move);
        Mouse(f.b, QEvent::MouseButtonRelease, Qt::LeftButton, {10, 10});
        EXPECT_EQ(f.events, (std::vector<std::string>{"move"}));
    }
    {
        // A right-button press and release leave the look unchanged and raise no event at all.
        Fixture f; // right button
        Mouse(f.b, QEvent::MouseButtonPress, Qt::RightButton, {10, 10});
        f.ExpectRaised();
        Mouse(f.b, QEvent::MouseButtonRelease, Qt::RightButton, {10, 10});
        EXPECT_TRUE(f.events.empty());
    }
    {
        // Press, drag off with the button held (the toolkit sends no leave until the release): raised as
        // soon as the pointer is off, pressed no longer while it moves inside; released outside, no click.
        Fixture f;
        auto drag = [&](QPoint p)
        {
            QMouseEvent move(QEvent::MouseMove, QPointF(p), f.b->mapToGlobal(QPointF(p)), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(f.b, &move);
        };
        Mouse(f.b, QEvent::MouseButtonPress, Qt::LeftButton, {10, 10});
        drag({20, 12});
        f.ExpectPressed();
        // The button is 89 columns wide (0 to 88), so x = 89 is the first column outside it.
        drag({89, 12});
        f.ExpectRaised();
        // A release outside the button still raises OnMouseUp but does not raise OnClick.
        Mouse(f.b, QEvent::MouseButtonRelease, Qt::LeftButton, {200, 10});
        f.ExpectRaised();
        EXPECT_EQ(f.events, (std::vector<std::string>{"down", "move", "move", "up"}));
    }
    {
        // A release in the first column past the right edge counts as outside the button.
        Fixture f; // a release one column right of the button repaints raised without a click
        Mouse(f.b, QEvent::MouseButtonPress, Qt::LeftButton, {10, 10});
        Mouse(f.b, QEvent::MouseButtonRelease, Qt::LeftButton, {89, 10});
        f.ExpectRaised();
        EXPECT_EQ(f.events, (std::vector<std::string>{"down", "up"}));
    }
}

// Setting Color to its current value still repaints the button at once, which drops the pressed
// look while the mouse is still down.
TEST(FlatButton, SettersRepaintAtOnceEvenWithTheSameValue)
{
    Fixture f;
    Mouse(f.b, QEvent::MouseButtonPress, Qt::LeftButton, {10, 10});
    f.ExpectPressed();
    f.b->SetColor(f.b->Color());
    f.ExpectRaised();
    // Pixel (1,1) lies on the lit strip, so it takes the new raise colour at once.
    f.b->SetRaiseColor(RGB(1, 2, 3));
    EXPECT_EQ(At(f.b, 1, 1), RGB(1, 2, 3));
}

TEST(FlatButton, CaptionIsCentredAndMovesTwoPixelsWhenPressed)
{
    Fixture f;
    f.b->SetCaption("Install");
    // Finds the bounding box of every non-face pixel inside the face (columns 3 to 85, rows 3 to
    // 19), which is the caption's ink.
    auto box = [&] {
        QRect r;
        for (int y = 3; y < 20; ++y)
            for (int x = 3; x < 86; ++x)
                if (At(f.b, x, y) != kFace) r |= QRect(x, y, 1, 1);
        return r;
    };
    const QRect raised = box();
    ASSERT_FALSE(raised.isEmpty());
    // The centre of the ink must lie within 2 pixels of column 44 and within 3 pixels of row 11,
    // the middle of the 89 by 23 button.
    EXPECT_LE(std::abs((raised.left() + raised.right()) / 2 - 44), 2);
    EXPECT_LE(std::abs((raised.top() + raised.bottom()) / 2 - 11), 3);
    Mouse(f.b, QEvent::MouseButtonPress, Qt::LeftButton, {10, 10});
    const QRect pressed = box();
    // Pressing shifts the whole caption by 2 pixels right and 2 pixels down.
    EXPECT_EQ(pressed.topLeft(), raised.topLeft() + QPoint(2, 2));
}
