// A sound player for tests: nothing reaches the sound system; what the windows play and stop is written down.
#ifndef SOUNDSINK_H
#define SOUNDSINK_H

#include "wizard/soundplayer.h"

#include <QHash>
#include <QSet>
#include <QStringList>

class SoundSink : public SoundPlayer
{
public:
    void play(const QString &source, int voice) override
    {
        const QString name = nameOf(source, voice);
        played << name;
        playing.insert(name);
    }
    void stop(const QString &source, int voice) override
    {
        const QString name = nameOf(source, voice);
        stopped << name;
        int &late = stillPlayingAfterStop[name];
        if (late > 0)
            --late;
        else
            playing.remove(name);
    }
    bool isPlaying(const QString &source, int voice) const override { return playing.contains(nameOf(source, voice)); }

    // "blink.wav" for voice 0 of "qrc:/res/blink.wav", "blink.wav#1" for its voice 1.
    static QString nameOf(const QString &source, int voice)
    {
        const QString file = source.mid(source.lastIndexOf(QLatin1Char('/')) + 1);
        return voice == 0 ? file : file + QLatin1Char('#') + QString::number(voice);
    }

    QStringList played;
    QStringList stopped;
    QSet<QString> playing;
    // How many stops of a sound it goes on playing through, as a backend that reports it late would.
    QHash<QString, int> stillPlayingAfterStop;
};

#endif // SOUNDSINK_H
