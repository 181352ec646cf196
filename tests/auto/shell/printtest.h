#ifndef PRINTTEST_H
#define PRINTTEST_H

// Reading printed PDFs back with poppler's command-line tools (poppler-utils).

#include <QList>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

namespace PrintTest {

// One word of a PDF with its box in points from the paper's top left corner.
struct Word
{
    int page = 0; // from 1
    QString text;
    QRectF box;
};

// Runs a poppler tool; an empty result and a message on failure.
inline QByteArray runTool(const QString &program, const QStringList &args, QString *error = nullptr)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForStarted(10000)) {
        if (error)
            *error = program + QStringLiteral(" did not start (install poppler-utils)");
        return QByteArray();
    }
    process.closeWriteChannel();
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        if (error)
            *error = program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(process.readAllStandardError());
        return QByteArray();
    }
    return process.readAllStandardOutput();
}

// The number of pages, -1 when the file is no readable PDF.
inline int pageCount(const QString &pdf)
{
    const QString info = QString::fromUtf8(runTool(QStringLiteral("pdfinfo"), {pdf}));
    const QRegularExpressionMatch m
        = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The text of one page (or of all pages when page is 0).
inline QString pageText(const QString &pdf, int page = 0)
{
    QStringList args;
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    args << QStringLiteral("-layout") << pdf << QStringLiteral("-");
    return QString::fromUtf8(runTool(QStringLiteral("pdftotext"), args));
}

// Every word of the document with its place.
inline QList<Word> words(const QString &pdf)
{
    QList<Word> result;
    QXmlStreamReader xml(runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}));
    int page = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("page")) {
            ++page;
        } else if (xml.name() == QLatin1String("word")) {
            const QXmlStreamAttributes a = xml.attributes();
            Word w;
            w.page = page;
            w.box
                = QRectF(QPointF(a.value(QLatin1String("xMin")).toDouble(), a.value(QLatin1String("yMin")).toDouble()),
                    QPointF(a.value(QLatin1String("xMax")).toDouble(), a.value(QLatin1String("yMax")).toDouble()));
            w.text = xml.readElementText();
            result << w;
        }
    }
    return result;
}

// The first word with that text, or an empty word (page 0).
inline Word findWord(const QList<Word> &all, const QString &text, int page = 0)
{
    for (const Word &w : all) {
        if (w.text == text && (page == 0 || w.page == page))
            return w;
    }
    return Word();
}

} // namespace PrintTest

#endif // PRINTTEST_H
