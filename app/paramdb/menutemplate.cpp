#include "menutemplate.h"

#include "base/checkedsave.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextStream>

MenuTemplate::MenuTemplate(const QString &baseDir, const QString &deviceType, bool typeSubfolder)
    : baseDir(baseDir)
    , deviceType(deviceType)
    , typeSubfolder(typeSubfolder)
{
}

bool MenuTemplate::isValidDeviceType(const QString &deviceType)
{
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9_]+$"));
    return allowed.match(deviceType).hasMatch();
}

QString MenuTemplate::menuStructPath(quint32 di, quint32 dout, quint32 arc) const
{
    if (!isValidDeviceType(deviceType))
        return QString();
    QString path = typeSubfolder ? QStringLiteral("%1/%2/%2-%3DI-%4DO").arg(baseDir, deviceType).arg(di).arg(dout)
                                 : QStringLiteral("%1/%2-%3DI-%4DO").arg(baseDir, deviceType).arg(di).arg(dout);
    if (arc != 0)
        path += QStringLiteral("-%1ARC").arg(arc);
    return path + QStringLiteral("-menustruct.xml");
}

bool MenuTemplate::hasGenericTemplate() const
{
    const QString path = genericTemplatePath();
    return !path.isEmpty() && QFile::exists(path);
}

const QString *MenuTemplate::requirementMarkers()
{
    static const QString markers[RequirementKinds] = {QStringLiteral("<!-- $REQUIRED_DI:"),
        QStringLiteral("<!-- $REQUIRED_DO:"), QStringLiteral("<!-- $REQUIRED_ARC:"),
        QStringLiteral("<!-- $REQUIRED_HSI:"), QStringLiteral("<!-- $REQUIRED_HSO:")};
    return markers;
}

const QRegularExpression &MenuTemplate::markerPattern()
{
    static const QRegularExpression pattern(QStringLiteral(" <!-- \\$\\w+:\\d+\\$ -->"));
    return pattern;
}

bool MenuTemplate::parseRequirement(const QString &line, const QString &marker, quint32 *requirement)
{
    *requirement = 0;
    const int at = line.indexOf(marker);
    if (at < 0)
        return true;
    const int start = at + marker.size();
    const int end = line.lastIndexOf(QLatin1Char('$'));
    const QString number = end > start ? line.mid(start, end - start) : QString();
    bool digits = !number.isEmpty();
    for (const QChar c : number)
        digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    bool ok = false;
    const qulonglong value = digits ? number.toULongLong(&ok) : 0;
    if (!ok || value > 0xFFFFFFFFull) {
        *requirement = 0xFFFFFFFFu;
        return false;
    }
    *requirement = quint32(value);
    return true;
}

void MenuTemplate::generate(quint32 di, quint32 dout, quint32 arc, quint32 hsi, quint32 hso,
                            const QString &outputPath, QString *errorText) const
{
    const auto report = [errorText](const QString &text) {
        if (errorText)
            *errorText += text + QLatin1Char('\n');
    };
    if (!isValidDeviceType(deviceType)) {
        report(tr("Invalid device type ") + deviceType);
        return;
    }
    QFile input(genericTemplatePath());
    if (!input.open(QIODevice::ReadOnly | QIODevice::Text)) {
        report(tr("Cannot open file ") + input.fileName());
        return;
    }
    QSaveFile output(outputPath);
    if (!output.open(QIODevice::WriteOnly | QIODevice::Text)) {
        report(tr("Cannot open file ") + outputPath);
        return;
    }
    QTextStream out(&output);
    out.setCodec("UTF-8");

    const QRegularExpression &pattern = markerPattern();
    const QString *markers = requirementMarkers();
    const quint32 counts[] = {di, dout, arc, hsi, hso};

    int lineNumber = 0;
    while (!input.atEnd()) {
        QByteArray raw = input.readLine();
        ++lineNumber;
        // A NUL byte ends the line's text but not the line: the next line must not join it.
        const int nul = raw.indexOf('\0');
        if (nul >= 0) {
            const bool ended = raw.endsWith('\n');
            raw.truncate(nul);
            if (ended)
                raw += '\n';
        }
        QString line = QString::fromUtf8(raw);

        bool keep = true;
        bool marked = false;
        for (int kind = 0; kind < RequirementKinds && keep; ++kind) {
            quint32 requirement = 0;
            if (!parseRequirement(line, markers[kind], &requirement))
                report(tr("Cannot parse number at line ") + QString::number(lineNumber));
            marked = marked || requirement != 0;
            keep = requirement <= counts[kind];
        }
        if (!keep)
            continue;
        if (marked)
            line.remove(pattern);
        out << line;
    }
    out.flush();
    if (out.status() != QTextStream::Ok || !CheckedSave::commit(output, nullptr))
        report(tr("Cannot write file ") + outputPath);
}
