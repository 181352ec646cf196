#ifndef PARAMTYPES_H
#define PARAMTYPES_H

#include <QCoreApplication>
#include <QString>
#include <QtGlobal>

// Value types shared by the parameter database, the device link and the pages.

// The device protocol's identifier of a parameter; 0 means "no parameter".
typedef quint32 db_param_handle_t;

// One numbered text of the language file (or one visibility rule).
struct TextEntry
{
    quint16 id = 0;
    QString text;
};

// Parameter types, as the tokens of parameters.txt name them.
enum ParamType : quint16 {
    PARAM_FLOAT = 0,
    PARAM_INT32 = 1,
    PARAM_UINT32 = 2,
    PARAM_SIGNAL_IN = 3,
    PARAM_SIGNAL_OUT = 4,
    PARAM_STRING = 5,
};

// Write access of a parameter.
enum ParamAccess : quint16 {
    ACCESS_NONE = 0,
    ACCESS_RW = 1,
    ACCESS_W = 2,
};

// The relay's access levels; a parameter's `level` is the one needed to change it.
enum UserLevel : quint16 {
    USER = 0,
    OPERATOR = 1,
    CONFIGURATOR = 2,
    SUPER_USER = 3,
    TOPAZ = 4,
};

// The levels' names as the relay and its users call them, indexed by UserLevel. Translated in the
// context "UserLevel" (userLevelName). Only names: who may do what compares the level itself.
constexpr int UserLevelCount = 5;
constexpr const char *UserLevelNames[UserLevelCount] = {
    QT_TRANSLATE_NOOP("UserLevel", "USER"),
    QT_TRANSLATE_NOOP("UserLevel", "OPERATOR"),
    QT_TRANSLATE_NOOP("UserLevel", "CONFIGURATOR"),
    QT_TRANSLATE_NOOP("UserLevel", "SUPER USER"),
    QT_TRANSLATE_NOOP("UserLevel", "TOPAZ"),
};
// The translated name of a level; empty for a number that is none (such as -1, "not read").
inline QString userLevelName(int level)
{
    if (level < 0 || level >= UserLevelCount)
        return QString();
    return QCoreApplication::translate("UserLevel", UserLevelNames[level]);
}

// A 32-bit field whose meaning depends on the parameter type.
union db_param_word_t {
    float f;
    qint32 i;
    quint32 u;
};

struct db_param_desc_t
{
    enum : quint16 {
        TypeMask = 0x0007,
        AccessShift = 3,
        AccessMask = 0x0038,
        LevelShift = 6,
        LevelMask = 0x01C0,
        SettingGroupFlag = 0x0200,
        ExportedFlag = 0x0400,
    };

    db_param_word_t defaultValue;
    db_param_word_t minimum;
    db_param_word_t maximum;
    db_param_word_t step;
    quint16 flags;
    quint32 handle;
    qint32 instanceNumber;
    TextEntry *nameText;       // none when the line names no display text
    TextEntry *optionsText;    // entry 0 (empty) when the line gives none
    TextEntry *visibilityRule; // entry 0 (empty) when the line gives none
    char name[32];
    char unit[8];   // not terminated when all 8 characters are used
    char format[8];

    quint16 type() const { return flags & TypeMask; }
    quint16 access() const { return (flags & AccessMask) >> AccessShift; }
    quint16 level() const { return (flags & LevelMask) >> LevelShift; }
    bool settingGroup() const { return flags & SettingGroupFlag; }
    bool exported() const { return flags & ExportedFlag; }
    QString unitText() const { return QString::fromUtf8(unit, int(qstrnlen(unit, sizeof unit))); }
    QString nameString() const { return QString::fromUtf8(name); }
};

// One event description from events.txt.
struct EventRecord
{
    quint16 code = 0;
    quint16 auxCode = 0;
    TextEntry *sourceText = nullptr;
    TextEntry *detailText = nullptr;
    QString nameParameter;
    char tag[16] = {};  // Latin-1, not terminated when all 16 characters are used
};

#endif // PARAMTYPES_H
