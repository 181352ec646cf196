// The program's message handler: one line per message on standard error, without the sound plugin's
// complaints about a missing PulseAudio server.

#include "shell/messageoutput.h"
#include "wizard/soundplayer.h"

#include <QTemporaryFile>
#include <QtTest>

#include <cstdio>
#include <unistd.h>

class tst_MessageOutput : public QObject
{
    Q_OBJECT

private slots:
    void shownMessages_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("shown");
        QTest::newRow("program warning") << int(QtWarningMsg) << "Could not open logic.txt." << true;
        QTest::newRow("debug") << int(QtDebugMsg) << "unzip failed:" << true;
        QTest::newRow("no sound server") << int(QtWarningMsg) << "PulseAudioService: pa_context_connect() failed"
                                         << false;
        QTest::newRow("the word elsewhere") << int(QtWarningMsg) << "about PulseAudioService: x" << true;
        QTest::newRow("fatal always") << int(QtFatalMsg) << "PulseAudioService: gone" << true;
    }
    void shownMessages()
    {
        QFETCH(int, type);
        QFETCH(QString, message);
        QFETCH(bool, shown);
        QCOMPARE(MessageOutput::isShown(QtMsgType(type), message), shown);
    }

    // Sounds played by the program's player (its effects on a thread of their own) on a machine with or
    // without a sound server leave standard error empty.
    void soundEffectsAreQuiet()
    {
        QTemporaryFile capture;
        QVERIFY(capture.open());
        std::fflush(stderr);
        const int saved = dup(fileno(stderr));
        QVERIFY(saved >= 0);
        QVERIFY(dup2(capture.handle(), fileno(stderr)) >= 0);
        MessageOutput::install();
        {
            // A source that cannot load: the player hears of it once the effect has been made and tried.
            const QString none = QStringLiteral("qrc:/none.wav");
            SoundPlayer::program()->play(none);
            SoundPlayer::program()->play(none, 1);
            QTRY_VERIFY(!SoundPlayer::program()->isPlaying(none));
            QTRY_VERIFY(!SoundPlayer::program()->isPlaying(none, 1));
        }
        qInstallMessageHandler(nullptr);
        std::fflush(stderr);
        dup2(saved, fileno(stderr));
        close(saved);
        capture.seek(0);
        const QByteArray said = capture.readAll();
        QVERIFY2(!said.contains("PulseAudioService"), said.constData());
    }
};

QTEST_MAIN(tst_MessageOutput)
#include "tst_messageoutput.moc"
