# set(KV3_BENCH_DEPS_<file name without .cpp> <libraries>)
