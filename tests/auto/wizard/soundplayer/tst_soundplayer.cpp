// The program's sound player with no sound server to play to: every call returns at once on the GUI
// thread, and what cannot play is silence.
#include "wizard/soundplayer.h"
#include "wizard/wizardresources.h"

#include <QtTest>

class tst_SoundPlayer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Wherever the test runs, the server it would play to is missing.
        qputenv("PULSE_SERVER", QFile::encodeName(QDir::temp().filePath(QStringLiteral("kx-no-sound-server"))));
        initWizardResources();
    }

    void playsAndStopsOnItsVoices()
    {
        SoundPlayer *player = SoundPlayer::program();
        QCOMPARE(SoundPlayer::program(), player);
        const QString blink = QStringLiteral("qrc:/res/blink.wav");
        player->play(blink, 0);
        player->play(blink, 1);
        QVERIFY(player->isPlaying(blink, 0));
        QVERIFY(player->isPlaying(blink, 1));
        player->stop(blink, 0);
        QVERIFY(!player->isPlaying(blink, 0));
        QVERIFY(player->isPlaying(blink, 1));
        player->stop(blink, 1);
        QVERIFY(!player->isPlaying(blink, 1));
        // Stopping what never played is nothing.
        player->stop(QStringLiteral("qrc:/res/hit.wav"));
        QVERIFY(!player->isPlaying(QStringLiteral("qrc:/res/hit.wav")));
        // Played again, it starts anew; the sound thread's answers come while the GUI thread goes on.
        player->play(blink, 0);
        QVERIFY(player->isPlaying(blink, 0));
        QCoreApplication::processEvents();
        player->stop(blink, 0);
        QVERIFY(!player->isPlaying(blink, 0));
    }

    void aSoundThatCannotPlayIsSilence()
    {
        SoundPlayer *player = SoundPlayer::program();
        const QString missing = QStringLiteral("qrc:/res/no-such-sound.wav");
        player->play(missing);
        // The sound thread finds that it cannot load and says so.
        QTRY_VERIFY(!player->isPlaying(missing));
    }

    void testsPutTheirOwnInPlace()
    {
        struct Silent : SoundPlayer
        {
            void play(const QString &, int) override {}
            void stop(const QString &, int) override {}
            bool isPlaying(const QString &, int) const override { return false; }
        } silent;
        SoundPlayer *own = SoundPlayer::program();
        SoundPlayer::setProgram(&silent);
        QCOMPARE(SoundPlayer::program(), &silent);
        SoundPlayer::setProgram(nullptr);
        QCOMPARE(SoundPlayer::program(), own);
    }
};

QTEST_MAIN(tst_SoundPlayer)
#include "tst_soundplayer.moc"
