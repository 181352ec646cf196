#include "disclaimerdialog.h"

#include "soundplayer.h"
#include "wizardresources.h"

#include "base/appglobals.h"

#include <QCheckBox>
#include <QPixmap>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// One step of the figure's animation: the picture, the sound and the wait before the next step.
struct Step
{
    const char *picture;
    int sound; // 0 none, 1 first blink, 2 second blink, 3 closing sound
    int waitMs;
};

constexpr int LastFrame = 7;
constexpr Step Steps[LastFrame] = {
    {"01", 0, 2000},
    {"02", 1, 100},
    {"01", 0, 200},
    {"02", 2, 100},
    {"01", 0, 1000},
    {"03", 3, 2000},
    {"01", 0, 1000},
};

} // namespace

DisclaimerDialog::DisclaimerDialog(QWidget *parent)
    : QDialog(parent)
    , m_figure(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_soundPlayer(SoundPlayer::program())
{
    initWizardResources();
    resize(700, 400);
    auto *layout = new QVBoxLayout(this);
    auto *text = new QTextEdit;
    text->setReadOnly(true);
    text->setPlainText(tr("This software and related material should be used for educational purposes only.\n"
                          "All settings calculated and materials provided by this software shall be verified and "
                          "checked prior to applying in real conditions.\n"
                          "%1 assumes no liability arising out of or in conjunction of use of this software and "
                          "material.\n")
                           .arg(makerName()));
    layout->addWidget(text);
    m_showAgain = new QCheckBox(tr("Show this message again."), this);
    m_showAgain->setChecked(true);
    connect(m_showAgain, &QCheckBox::clicked, this, &DisclaimerDialog::showAgainClicked);
    layout->addWidget(m_showAgain);
    auto *close = new QPushButton(tr("Close"));
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    layout->addWidget(close);

    m_figure.setObjectName(QStringLiteral("wizardFigure"));
    m_figure.setAttribute(Qt::WA_TranslucentBackground);
    const QPixmap figure(QStringLiteral(":/res/wiz_01.png"));
    m_figure.setPixmap(figure);
    m_figure.setGeometry(100, 100, figure.width(), figure.height());

    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &DisclaimerDialog::animate);
}

DisclaimerDialog::~DisclaimerDialog() = default;

void DisclaimerDialog::showAgainClicked(bool state)
{
    if (state)
        return;
    // Ticking by program emits no clicked(), so this does not come back.
    m_showAgain->setChecked(true);
    m_frame = 0;
    animate();
}

void DisclaimerDialog::animate()
{
    // A running animation that is started again begins anew: its pending step is dropped here.
    m_timer.stop();
    const QString suffix = edition() == 0 ? QString() : QStringLiteral("_b");
    if (m_frame < 0 || m_frame >= LastFrame) {
        m_frame = LastFrame;
        m_figure.close();
        return;
    }
    const Step &step = Steps[m_frame];
    m_figure.show();
    m_figure.setPixmap(QPixmap(QStringLiteral(":/res/wiz_%1%2.png").arg(QLatin1String(step.picture), suffix)));
    // The two blinks are two voices of one sound, so that the second can start while the first still plays.
    switch (step.sound) {
    case 1:
        m_soundPlayer->play(QStringLiteral("qrc:/res/blink.wav"), 0);
        break;
    case 2:
        m_soundPlayer->play(QStringLiteral("qrc:/res/blink.wav"), 1);
        break;
    case 3:
        m_soundPlayer->play(QStringLiteral("qrc:/res/aww.wav"));
        break;
    default:
        break;
    }
    ++m_frame;
    m_timer.start(step.waitMs);
}
