#ifndef WIZARDFUZZ_H
#define WIZARDFUZZ_H

// What the wizard fuzz targets share: the application and quiet messages, a wizard's tables loaded once
// and copied into each input's model, the file each input is written to, a finding's report, and the
// values of an input stored as they stand, past the model's shaping.

#include "fuzzinput.h"
#include "fuzzquiet.h"

#include "wizard/wizardmodel.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QMap>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace wizardfuzz {

using Params = QMap<QString, WizardParam>;

// Loads a wizard's tables into a fresh model: false, with `error` set, when they do not load.
using TableLoader = bool (*)(WizardModel &model, QString *error);

struct Setup
{
    const char *target = "";
    Params tables;
    FuzzInput input;
};

inline Setup *&setup()
{
    static Setup *s = nullptr;
    return s;
}

[[noreturn]] inline void fail(const char *what, const QString &detail = QString())
{
    std::fprintf(stderr, "%s: %s %s\n", setup() ? setup()->target : "wizard fuzz target", what, qPrintable(detail));
    std::abort();
}

// The first step of LLVMFuzzerInitialize: `target` names the findings, `inputName` the file each input is
// written to (its suffix is the wizard's own).
inline void start(int *argc, char ***argv, const char *target, TableLoader load, const QString &inputName)
{
    static QCoreApplication app(*argc, *argv);
    fuzzQuietMessages();
    WizardModel model;
    QString error;
    if (!load(model, &error)) {
        std::fprintf(stderr, "%s: the tables do not load: %s\n", target, qPrintable(error));
        std::abort();
    }
    setup() = new Setup {target, *model.parameters(), FuzzInput(inputName)};
}

// The tables of a wizard whose parameter and text tables are resources of their own.
inline bool loadTables(WizardModel &model, const QString &paramTable, const QString &textTable, QString *error)
{
    return model.loadParams(paramTable, error) && model.loadTexts(textTable, error);
}

// The transformer wizard's tables.
inline bool loadTrafoTables(WizardModel &model, QString *error)
{
    return loadTables(model, QStringLiteral(":/res/prms_vals.txt"), QStringLiteral(":/res/prm_texts.txt"), error);
}

// The motor wizard's tables.
inline bool loadMotorTables(WizardModel &model, QString *error)
{
    return loadTables(model, QStringLiteral(":/thermalwiz/res/params/prm_vals.txt"),
        QStringLiteral(":/thermalwiz/res/params/prm_texts.txt"), error);
}

// A model holding the tables as loaded (shared until it is first changed).
inline void onTables(WizardModel &model)
{
    *model.parameters() = setup()->tables;
}

// The input written to the input file, whose name is returned.
inline QString inputFile(const uint8_t *data, size_t size)
{
    return setup()->input.write(data, size);
}

// Each line of the input, "name<TAB>value", stored into the model's record of that name as the text after
// the first tab stands (no step, no limits, as only a fault could leave it); names no table holds and
// lines past `maxLines` (when not negative) are passed over.
inline void storeAsWritten(WizardModel &model, const uint8_t *data, size_t size, int maxLines = -1)
{
    const QList<QByteArray> lines = QByteArray(reinterpret_cast<const char *>(data), int(size)).split('\n');
    for (int i = 0; i < lines.size() && (maxLines < 0 || i < maxLines); ++i) {
        const QByteArray &line = lines.at(i);
        const int tab = line.indexOf('\t');
        if (tab <= 0)
            continue;
        const auto it = model.parameters()->find(QString::fromLatin1(line.constData(), tab));
        if (it != model.parameters()->end())
            it->value = QString::fromLatin1(line.mid(tab + 1));
    }
}

} // namespace wizardfuzz

#endif // WIZARDFUZZ_H
