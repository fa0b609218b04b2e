// Loads a library with thread-local data, touches it from a second thread and exits while that thread still
// runs, as a window test does once the GL driver has been loaded. With "leak" it also drops one allocation,
// which the leak checker must report.
#include <dlfcn.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

namespace
{
std::mutex g_mutex;
std::condition_variable g_touched;
bool g_bTouched = false;

__attribute__((noinline)) void DropAllocation()
{
    char* volatile pLost = new char[48];
    pLost[0] = 1;
    pLost = nullptr;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s library [leak]\n", argv[0]);
        return 2;
    }
    void* lib = dlopen(argv[1], RTLD_NOW);
    if (!lib)
    {
        std::fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    auto touch = reinterpret_cast<int (*)()>(dlsym(lib, "TouchThreadLocal"));
    if (!touch)
    {
        std::fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    std::thread(
        [touch]
        {
            touch();
            {
                std::lock_guard<std::mutex> lock(g_mutex);
                g_bTouched = true;
            }
            g_touched.notify_one();
            for (;;)
                pause();
        })
        .detach();
    {
        std::unique_lock<std::mutex> lock(g_mutex);
        g_touched.wait(lock, [] { return g_bTouched; });
    }
    if (argc > 2 && std::strcmp(argv[2], "leak") == 0) DropAllocation();
    return 0;
}
