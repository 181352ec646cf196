#include "printrows.h"

#include "binaryselector.h"
#include "databaseclient.h"
#include "labelitem.h"
#include "pagehost.h"
#include "valuetexts.h"

#include "paramdb/paramdatabase.h"

namespace PrintRows {

namespace {

QString formatOf(const db_param_desc_t &desc)
{
    return QString::fromLatin1(desc.format, int(qstrnlen(desc.format, sizeof desc.format)));
}

QStringList maskLines(PageHost *host, const db_param_desc_t &desc, const QString &format, const QString &value)
{
    const QByteArray name(desc.name, int(qstrnlen(desc.name, sizeof desc.name)));
    const int underscore = name.indexOf('_');
    const QStringList texts
        = host->paramDatabase().eventMaskTexts((underscore < 0 ? name : name.left(underscore)).constData());
    QStringList bits;
    if (format == QLatin1String("%eml")) {
        bits = texts.mid(0, BinarySelector::MaxBits);
    } else {
        if (texts.size() <= BinarySelector::MaxBits)
            return {};
        bits = texts.mid(BinarySelector::MaxBits);
    }
    const quint32 mask = value.toUInt();
    QStringList lines;
    for (int i = 0; i < bits.size() && i < 32; ++i) {
        if (mask & (quint32(1) << i))
            lines << bits.at(i);
    }
    if (lines.isEmpty())
        lines << QStringLiteral("-");
    return lines;
}

} // namespace

QStringList printedValues(PageHost *host, const db_param_desc_t &desc, const QString &valueIn)
{
    const QString format = formatOf(desc);
    // A value that could not be read prints as nothing, never as a number made of it.
    if (valueIn.isEmpty()) {
        const bool hiddenMask
            = format == QLatin1String("%emh") && maskLines(host, desc, format, QStringLiteral("0")).isEmpty();
        return hiddenMask ? QStringList() : QStringList {QString()};
    }
    QString value = valueIn;
    if (desc.type() == PARAM_SIGNAL_IN || desc.type() == PARAM_SIGNAL_OUT)
        value = QString::number(value.toInt() & 1);

    if (format == QLatin1String("%e")) {
        // The option whose key is the value, as the row shows it; a key not in the list prints as it is.
        const QMap<int, QString> options
            = ValueTexts::parseOptions(desc.optionsText ? desc.optionsText->text : QString());
        bool ok = false;
        const int key = value.toInt(&ok);
        return {ok && options.contains(key) ? options.value(key) : value};
    }
    if (format == QLatin1String("%t") || format == QLatin1String("%ts") || format == QLatin1String("%dt"))
        return {ValueTexts::displayText(desc.type(), format, value)};
    if (format == QLatin1String("%x"))
        return {QLatin1String("0x") + QString::number(value.toUInt(), 16).toUpper()};
    if (format == QLatin1String("%eml") || format == QLatin1String("%emh"))
        return maskLines(host, desc, format, value);
    if (format.contains(QLatin1String("%em")))
        return {value};
    LabelItem::fixFormat(host, desc);
    return {LabelItem::shownValue(desc, value)};
}

void collect(PageHost *host, const QList<db_param_handle_t> &handles, PrintContent &content)
{
    if (!host)
        return;
    ParamDatabase &db = host->paramDatabase();
    QList<db_param_handle_t> printed;
    QList<const db_param_desc_t *> descriptors;
    for (db_param_handle_t h : handles) {
        const db_param_desc_t *desc = nullptr;
        if (h != 0 && db.descriptor(h, desc) == 0 && desc && desc->handle == h) {
            printed << h;
            descriptors << desc;
        }
    }
    if (printed.isEmpty())
        return;
    QList<QString> values;
    if (host->isLiveEdit())
        values = host->getFreshData(printed);
    else if (host->databaseClient())
        values = host->databaseClient()->values(printed);
    // An answer that does not cover every parameter cannot be matched to them.
    if (values.size() != printed.size())
        values = QList<QString>();

    for (int k = 0; k < printed.size(); ++k) {
        const db_param_desc_t &d = *descriptors.at(k);
        const QString raw = values.value(k);
        const QStringList lines = printedValues(host, d, raw);
        if (lines.isEmpty())
            continue;
        for (int i = 0; i < lines.size(); ++i) {
            content.names << (i == 0 ? d.nameString() : QString());
            content.texts << (i == 0 ? db.nameOfDescriptor(&d) : QString());
            content.units << (i == 0 ? ValueTexts::shownUnit(d) : QString());
            content.rawValues << (i == 0 ? raw : QString());
            content.values << lines.at(i);
        }
    }
}

} // namespace PrintRows
