#ifndef SOUNDPLAYER_H
#define SOUNDPLAYER_H

#include <QString>

// Plays the short sounds of the wizards' animations, each on a voice of its own: a sound played again on its
// voice starts anew, and two voices of one sound can play at once.
//
// The sound system lies outside the program, and Qt's sound effects may wait inside their calls: destroying
// one waits for Qt's sample loader thread, which under load can wait for ever, and a sound server that is slow
// to answer holds its lock. The program's player (program()) therefore keeps its sound effects on a thread of
// its own; the GUI thread only posts to it and never waits. A missing or failing sound server means silence.
// Tests give the windows a player of their own.
class SoundPlayer
{
public:
    virtual ~SoundPlayer();

    // Plays `source` (a resource URL such as "qrc:/res/blink.wav") on `voice` from its start.
    virtual void play(const QString &source, int voice = 0) = 0;
    virtual void stop(const QString &source, int voice = 0) = 0;
    // Whether the sound is playing, as far as the player knows: false at once after stop().
    virtual bool isPlaying(const QString &source, int voice = 0) const = 0;

    // The program's player, shared by every window; made on first use on the GUI thread, which it answers on.
    static SoundPlayer *program();
    // Puts `player` (not owned; null for the program's own again) in the program's player's place for the
    // windows made after it: tests whose windows are made by others use it.
    static void setProgram(SoundPlayer *player);
};

#endif // SOUNDPLAYER_H
