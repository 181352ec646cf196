#include "soundplayer.h"

#include <QCoreApplication>
#include <QHash>
#include <QObject>
#include <QSoundEffect>
#include <QThread>
#include <QUrl>

SoundPlayer::~SoundPlayer() = default;

namespace {

SoundPlayer *&stand()
{
    static SoundPlayer *player = nullptr;
    return player;
}

// The player on its sound thread. Its effects live there and are never destroyed: an effect's destructor
// waits for Qt's sample loader, which can wait for ever; a few effects for the program's life cost nothing.
class SoundThreadPlayer : public QObject, public SoundPlayer
{
public:
    void play(const QString &source, int voice) override
    {
        const QString key = keyOf(source, voice);
        m_playing.insert(key, true);
        QObject *effects = worker();
        QMetaObject::invokeMethod(
            effects,
            [this, effects, key, source] {
                QSoundEffect *effect = effectOf(effects, key);
                if (effect->source().isEmpty())
                    effect->setSource(QUrl(source));
                effect->play();
            },
            Qt::QueuedConnection);
    }

    void stop(const QString &source, int voice) override
    {
        const QString key = keyOf(source, voice);
        m_playing.remove(key);
        if (!m_worker)
            return;
        QObject *effects = m_worker;
        QMetaObject::invokeMethod(
            effects,
            [effects, key] {
                if (auto *effect = effects->findChild<QSoundEffect *>(key, Qt::FindDirectChildrenOnly))
                    effect->stop();
            },
            Qt::QueuedConnection);
    }

    bool isPlaying(const QString &source, int voice) const override
    {
        return m_playing.value(keyOf(source, voice));
    }

private:
    static QString keyOf(const QString &source, int voice) { return source + QLatin1Char('#') + QString::number(voice); }

    // The sound thread's object that owns its effects, made with the thread when the first sound plays.
    QObject *worker()
    {
        if (!m_worker) {
            m_thread = new QThread;
            m_thread->setObjectName(QStringLiteral("Sounds"));
            m_worker = new QObject;
            m_worker->moveToThread(m_thread);
            m_thread->start(QThread::LowPriority);
            qAddPostRoutine(&SoundThreadPlayer::shutDown);
        }
        return m_worker;
    }

    // On the sound thread.
    QSoundEffect *effectOf(QObject *effects, const QString &key)
    {
        if (auto *effect = effects->findChild<QSoundEffect *>(key, Qt::FindDirectChildrenOnly))
            return effect;
        auto *effect = new QSoundEffect(effects);
        effect->setObjectName(key);
        // What the player knows comes back to the GUI thread; a sound that ends, or cannot play, is no longer
        // playing.
        const auto ended = [this, effect, key] {
            if (!effect->isPlaying() || effect->status() == QSoundEffect::Error)
                QMetaObject::invokeMethod(this, [this, key] { m_playing.remove(key); }, Qt::QueuedConnection);
        };
        QObject::connect(effect, &QSoundEffect::playingChanged, effect, ended);
        QObject::connect(effect, &QSoundEffect::statusChanged, effect, ended);
        return effect;
    }

    // When the application goes: the sound thread is asked to end and given a moment; one that is caught in
    // the sound system is left to the end of the process rather than waited for.
    static void shutDown()
    {
        SoundThreadPlayer *player = instance();
        if (!player->m_thread)
            return;
        player->m_thread->quit();
        if (player->m_thread->wait(1000)) {
            delete player->m_thread;
            player->m_thread = nullptr;
            player->m_worker = nullptr;
        }
    }

public:
    static SoundThreadPlayer *instance()
    {
        static SoundThreadPlayer *player = new SoundThreadPlayer;
        return player;
    }

private:
    QThread *m_thread = nullptr;
    QObject *m_worker = nullptr;
    // GUI thread only.
    QHash<QString, bool> m_playing;
};

} // namespace

SoundPlayer *SoundPlayer::program()
{
    return stand() ? stand() : SoundThreadPlayer::instance();
}

void SoundPlayer::setProgram(SoundPlayer *player)
{
    stand() = player;
}
