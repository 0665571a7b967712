// TarkeenSheetReader PATH: reads the first worksheet of the workbook at PATH and
// writes it to standard output as the plain rows of SheetStream.h. The program
// reads files the user picked, with libraries that are not safe on hostile
// files, so it runs alone, short-lived and under limits: whatever goes wrong here
// ends this process, never the program that started it.
#include <QFile>

#include <sys/resource.h>

#include <cstdio>

#include "platform/xls/SheetReader.h"
#include "platform/xls/SheetStream.h"

namespace {

constexpr rlim_t kAddressSpace = 256ull * 1024 * 1024;
constexpr rlim_t kCpuSeconds = 10;

void Limit(int Resource, rlim_t Value)
{
    const rlimit limit{Value, Value};
    setrlimit(Resource, &limit);
}

}  // namespace

int main(int argc, char **argv)
{
    Limit(RLIMIT_AS, kAddressSpace);
    Limit(RLIMIT_CPU, kCpuSeconds);
    Limit(RLIMIT_CORE, 0);
    Limit(RLIMIT_FSIZE, 0);
    if (argc != 2)
        return 2;
    QString error;
    const auto sheet = Tarkeen::Xls::ReadSheetFile(QFile::decodeName(argv[1]), &error);
    const QByteArray out = sheet ? Tarkeen::Xls::EncodeSheet(*sheet) : Tarkeen::Xls::EncodeRefusal(error);
    return std::fwrite(out.constData(), 1, size_t(out.size()), stdout) == size_t(out.size()) && std::fflush(stdout) == 0 ? 0 : 1;
}
