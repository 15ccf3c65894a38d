"""Builds cascade._native from the sources of the repository around this folder: the kernels,
the gateway support, the embedded host and every plug-in, each gateway's entry point renamed as
the CMake build renames it (mexFunction=cascade_entry_<Name>) and listed in the same registry.

    cd python && python3 -m pip install --no-build-isolation .

Everything comes from Debian's packages (python3-dev, pybind11-dev, python3-numpy,
python3-setuptools, python3-wheel): no network. The compiler runs on up to 6 sources at once
(CASCADE_BUILD_JOBS sets another count).
"""
import glob
import os
import sysconfig
from concurrent.futures import ThreadPoolExecutor

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

# Exact IEEE arithmetic, as in every other build of the kernels: no contraction to fused
# multiply-adds, no reassociation.
FLAGS = ["-std=c++17", "-O2", "-ffp-contract=off", "-fno-fast-math", "-fvisibility=hidden", "-Wall", "-Wextra"]


def repository_sources():
    kernels = sorted(glob.glob(os.path.join(ROOT, "kernels", "**", "*.cpp"), recursive=True))
    host = [os.path.join(ROOT, "host", f) for f in ("gateway.cpp", "pyramid_gateway.cpp", "embedded/embedded_host.cpp")]
    plugins = sorted(glob.glob(os.path.join(ROOT, "plugins", "*.cpp")))
    if not kernels or not plugins:
        raise SystemExit(f"no kernels or plug-ins under {ROOT}: build from python/ inside the cascade sources")
    return kernels + host, plugins


class BuildNative(build_ext):
    """Writes the small translation units that include the repository's sources (so that the
    objects land in the build folder) and compiles them several at a time."""

    def build_extension(self, ext):
        own, plugins = repository_sources()
        folder = os.path.join(os.path.abspath(self.build_temp), "cascade_sources")
        os.makedirs(folder, exist_ok=True)
        sources = []

        def unit(name, text):
            path = os.path.join(folder, name)
            if not os.path.exists(path) or open(path).read() != text:
                with open(path, "w") as f:
                    f.write(text)
            sources.append(path)

        for path in own:
            relative = os.path.relpath(path, ROOT)
            unit(relative.replace(os.sep, "_"), f'#include "{relative}"\n')
        names = [os.path.splitext(os.path.basename(p))[0] for p in plugins]
        for name in names:
            unit(f"plugin_{name}.cpp", f'#define mexFunction cascade_entry_{name}\n#include "plugins/{name}.cpp"\n')
        with open(os.path.join(ROOT, "tests", "support", "registry.cpp.in")) as template:
            registry = template.read()
        registry = registry.replace("@registry_declarations@", "".join(
            f'extern "C" void cascade_entry_{n}(int, mxArray*[], int, const mxArray*[]);\n' for n in names))
        registry = registry.replace("@registry_entries@", "".join(f'    {{"{n}", &cascade_entry_{n}}},\n' for n in names))
        unit("registry.cpp", registry)
        ext.sources = sources + [os.path.join(HERE, "src", "native.cpp")]
        ext.include_dirs = [ROOT, os.path.join(ROOT, "host", "abi"), sysconfig.get_paths()["include"]]
        ext.extra_compile_args = FLAGS
        self._compile_in_parallel()
        super().build_extension(ext)

    def _compile_in_parallel(self):
        compiler = self.compiler
        jobs = int(os.environ.get("CASCADE_BUILD_JOBS", "6"))

        def compile(sources, output_dir=None, macros=None, include_dirs=None, debug=0, extra_preargs=None,
                    extra_postargs=None, depends=None):
            macros, objects, extra_postargs, pp_opts, build = compiler._setup_compile(
                output_dir, macros, include_dirs, sources, depends, extra_postargs)
            cc_args = compiler._get_cc_args(pp_opts, debug, extra_preargs)

            def one(obj):
                src, ext = build[obj]
                compiler._compile(obj, src, ext, cc_args, extra_postargs, pp_opts)

            with ThreadPoolExecutor(max_workers=max(1, jobs)) as pool:
                list(pool.map(one, objects))
            return objects

        compiler.compile = compile


setup(
    ext_modules=[Extension("cascade._native", sources=[], language="c++")],
    cmdclass={"build_ext": BuildNative},
)
