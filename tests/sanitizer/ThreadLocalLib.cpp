// A library that is only ever loaded with dlopen and keeps one thread-local variable: its block of
// thread-locals is allocated with malloc by the dynamic loader for each thread that touches it, as the GL
// driver's and the toolkit plugins' are.
static __thread int t_nTouches;

extern "C" int TouchThreadLocal()
{
    return ++t_nTouches;
}
