// A line source for readers that must take their lines one at a time and keep none of them: it hands out
// lines of its own (made as they are asked for, or copied from another source) and checks at every request
// whether a line it gave out earlier is still held by the reader. A reader that gathers its lines in a list
// holds every one of them; one that reads line by line holds none but the last one or two (the loop's line,
// and a result that shares the first line it appended until the next one comes).
#ifndef HELDLINES_H
#define HELDLINES_H

#include "textlines.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

template<typename Text> class HeldLines
{
public:
    using Source = std::function<bool(Text *line)>;

    // `count` lines, line i made by `make(i)`; the text as a whole is never made.
    static std::shared_ptr<HeldLines> generated(qint64 count, std::function<Text(qint64)> make)
    {
        auto lines = std::make_shared<HeldLines>();
        lines->m_inner = [count, make, i = qint64(0)](Text *line) mutable {
            if (i >= count)
                return false;
            *line = make(i++);
            return true;
        };
        return lines;
    }
    // The lines of `inner`, each handed out as a copy of the checker's own.
    static std::shared_ptr<HeldLines> of(Source inner)
    {
        auto lines = std::make_shared<HeldLines>();
        lines->m_inner = std::move(inner);
        return lines;
    }

    // The source to hand to the reader; it refers to this checker, which must outlive it.
    Source source()
    {
        return [this](Text *line) { return next(line); };
    }

    qint64 given() const { return m_given; }
    // How many lines were still held by the reader two requests after they were given out.
    qint64 held() const { return m_held; }

private:
    bool next(Text *line)
    {
        // The reader's own copy of the last line goes first: what else holds a line is what counts.
        *line = Text();
        Text &old = m_recent[m_given % Recent];
        if (!old.isEmpty() && !old.isDetached())
            ++m_held;
        old = Text();
        Text fresh;
        if (!m_inner(&fresh))
            return false;
        // A copy with data of its own: a line that shares the whole text's data would count as held.
        old = Text(fresh.constData(), fresh.size());
        *line = old;
        ++m_given;
        return true;
    }

    // The line given out at request n is checked at request n + Recent.
    static constexpr int Recent = 3;
    Source m_inner;
    Text m_recent[Recent];
    qint64 m_given = 0;
    qint64 m_held = 0;
};

using HeldStringLines = HeldLines<QString>;
using HeldByteLines = HeldLines<QByteArray>;

#endif // HELDLINES_H
