// The test product-search service as a program of its own.
#include "ProductService.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    ProductService service(static_cast<quint16>(app.arguments().value(1).toUInt()));
    if (!service.isListening())
        return 2;
    std::printf("FIMBREL_SEARCH_URL=%s\n", qPrintable(service.endpoint()));
    std::fflush(stdout);
    return app.exec();
}
