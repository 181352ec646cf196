#include "symbolfont.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QStringList>

namespace {

struct Loaded
{
    QString family;
    bool fromFile = false;
};

const Loaded &loadOnce()
{
    static const Loaded loaded = [] {
        Loaded result;
        // A copy beside the program (an installed package) comes first, then the system's own.
        const QStringList candidates {
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("fonts/DejaVuSans.ttf")),
            QStringLiteral(KX_SYMBOL_FONT_FILE)};
        for (const QString &path : candidates) {
            if (!QFileInfo::exists(path))
                continue;
            const int id = QFontDatabase::addApplicationFont(path);
            const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
            if (!families.isEmpty()) {
                result.family = families.first();
                result.fromFile = true;
                break;
            }
        }
        if (result.family.isEmpty())
            result.family = QStringLiteral("DejaVu Sans");
        return result;
    }();
    return loaded;
}

} // namespace

QString SymbolFont::family()
{
    return loadOnce().family;
}

bool SymbolFont::loaded()
{
    return loadOnce().fromFile;
}

QFont SymbolFont::font(int pixels)
{
    QFont f(family());
    f.setPixelSize(qMax(1, pixels));
    return f;
}
