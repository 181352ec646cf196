#ifndef DISCLAIMERDIALOG_H
#define DISCLAIMERDIALOG_H

#include <QDialog>
#include <QLabel>
#include <QTimer>

class QCheckBox;
class SoundPlayer;

// The disclaimer shown before the transformer and generator wizards. Its "Show this message again." box
// cannot be left unticked: unticking ticks it again at once and plays a short animation of a wizard figure,
// in a frameless window of its own. Nothing is stored, so the disclaimer comes on every opening.
class DisclaimerDialog : public QDialog
{
    Q_OBJECT

public:
    explicit DisclaimerDialog(QWidget *parent = nullptr);
    ~DisclaimerDialog() override;

    QCheckBox *showAgainBox() const { return m_showAgain; }
    QLabel *figureWindow() { return &m_figure; }
    const QTimer &animationTimer() const { return m_timer; }
    int frameCounter() const { return m_frame; }
    // Where the figure's sounds go: the program's player (SoundPlayer::program()) unless a test sets one of
    // its own. Not owned.
    void setSoundPlayer(SoundPlayer *player) { m_soundPlayer = player; }

public slots:
    void showAgainClicked(bool state);
    void animate();

private:
    QCheckBox *m_showAgain = nullptr;
    QLabel m_figure;
    int m_frame = 0;
    QTimer m_timer;
    SoundPlayer *m_soundPlayer = nullptr;
};

#endif // DISCLAIMERDIALOG_H
