#include "plasma/plasmalocktime.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QStandardPaths>
#include <QTextStream>

#include <cmath>

namespace {

const QString fileName = QStringLiteral("kscreenlockerrc");

// kscreenlocker's defaults (its kscreenlockersettings.kcfg, Plasma 5.27 and
// 6.3 alike).
constexpr bool defaultAutolock = true;
constexpr double defaultTimeoutMinutes = 5;

// The value of KEY in [Daemon] of a KDE configuration file, or a null
// string where it has none. Keys may carry KDE's flags ("Timeout[$i]").
QString daemonValue(const QString &path, const QString &key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QTextStream in(&file);
    bool inDaemon = false;
    QString value;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inDaemon = line == QLatin1String("[Daemon]");
            continue;
        }
        const int equals = line.indexOf(QLatin1Char('='));
        if (!inDaemon || equals < 0)
            continue;
        QString name = line.left(equals).trimmed();
        name = name.left(name.indexOf(QLatin1Char('['))); // left(-1) is the whole
        if (name == key)
            value = line.mid(equals + 1).trimmed(); // the last one counts
    }
    return value;
}

} // namespace

PlasmaLockTime::PlasmaLockTime(QObject *parent)
    : LockTime(parent)
    , watcher(new QFileSystemWatcher(this))
{
    // The user's folder first, then $XDG_CONFIG_DIRS.
    const QStringList folders = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    for (const QString &folder : folders)
        files << QDir(folder).filePath(fileName);
    // System Settings writes a new file and renames it over the old: the
    // folders tell of that, the files of a change in place.
    for (const QString &folder : folders)
        if (QFileInfo(folder).isDir())
            watcher->addPath(folder);
    connect(watcher, &QFileSystemWatcher::directoryChanged, this, &PlasmaLockTime::reread);
    connect(watcher, &QFileSystemWatcher::fileChanged, this, &PlasmaLockTime::reread);
    current = read();
    reread();
}

quint64 PlasmaLockTime::read() const
{
    auto lookUp = [this](const QString &key) {
        for (const QString &file : files) {
            const QString value = daemonValue(file, key);
            if (!value.isNull())
                return value;
        }
        return QString();
    };
    const QString autolock = lookUp(QStringLiteral("Autolock"));
    // KDE's configuration reads these words as true, any other as false.
    const QStringList yes = { QStringLiteral("true"), QStringLiteral("on"), QStringLiteral("yes"), QStringLiteral("1") };
    const bool locks = autolock.isNull() ? defaultAutolock : yes.contains(autolock.toLower());
    bool number = false;
    double minutes = lookUp(QStringLiteral("Timeout")).toDouble(&number);
    if (!number)
        minutes = defaultTimeoutMinutes;
    // As kscreenlocker: no lock without Autolock, nor with a time of 0.
    if (!locks || !(minutes > 0))
        return 0;
    return static_cast<quint64>(std::llround(minutes * 60 * 1000));
}

void PlasmaLockTime::reread()
{
    for (const QString &file : files)
        if (QFileInfo::exists(file) && !watcher->files().contains(file))
            watcher->addPath(file);
    const quint64 now = read();
    if (now == current)
        return;
    current = now;
    emit changed();
}
