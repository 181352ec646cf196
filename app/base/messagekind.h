#ifndef MESSAGEKIND_H
#define MESSAGEKIND_H

// What kind of message a subsystem hands to the main window's error history (and, during a firmware
// update, to the update's log): the kind picks the row's icon.
enum class MessageKind {
    Warning,
    Critical,
    Information,
};

#endif // MESSAGEKIND_H
