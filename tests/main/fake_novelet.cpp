// A stand-in news plug-in: DLLFormular leaves a mark the test can see.
#include <cstdio>
#include <cstdlib>

extern "C" __attribute__((visibility("default"))) void DLLFormular()
{
    if (const char* mark = std::getenv("FAKE_NOVELET_MARK")) {
        if (FILE* f = std::fopen(mark, "w"))
            std::fclose(f);
    }
}
