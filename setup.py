"""Builds and installs the Python module airline_recovery with pip:

    pip install --no-build-isolation .

CMake builds the module (python/CMakeLists.txt) for the interpreter that runs pip, with the
packages `make test` installs (cmake, g++, Boost.Date_Time, CLI11, nlohmann-json, help2man,
pybind11-dev, python3-dev). Without --no-build-isolation pip first fetches setuptools and wheel
from a package index."""

import shutil
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        source = Path(__file__).resolve().parent
        build = Path(self.build_temp).resolve() / "cmake"
        subprocess.run(["cmake", "-S", str(source), "-B", str(build), "-DCMAKE_BUILD_TYPE=Release",
                        "-DBUILD_TESTING=OFF", "-DCHECKER_PYTHON=ON", "-DCHECKER_HUGE_PAGE_HEAP=OFF",
                        f"-DPython3_EXECUTABLE={sys.executable}"], check=True)
        subprocess.run(["cmake", "--build", str(build), "--target", "airline_recovery", "-j", "2"], check=True)
        built = next((build / "python").glob("airline_recovery*.so"))
        target = Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copy2(built, target)


setup(
    name="airline_recovery",
    version="1.0.0",
    description="The airline disruption-recovery checker and audit, in process",
    ext_modules=[Extension("airline_recovery", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    # setuptools' own build directory stays apart from the CMake build directory `build`.
    options={"build": {"build_base": "build-pip"}},
)
