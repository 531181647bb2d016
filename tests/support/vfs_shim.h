#pragma once
// A file layer for tests over SQLite's default one: what it does not change it
// passes on. `PassOn` sets every call of the layer to the default one's; the
// layer then sets its own open, and whatever else it changes, and registers.

#include <sqlite3.h>

namespace hex::test {

// A layer's registration with the default layer under it. `vfs` comes first,
// so that the sqlite3_vfs of a call leads back to it.
struct VfsShim {
    sqlite3_vfs vfs{};
    sqlite3_vfs* real = nullptr;
};

inline sqlite3_vfs* RealOf(sqlite3_vfs* vfs) {
    return reinterpret_cast<VfsShim*>(vfs)->real;
}

// Over the default layer, as `name`: a file of the layer is `fileBytes` of its
// own followed by the default layer's file; `appData` is the layer's state.
inline void PassOn(VfsShim& shim, const char* name, int fileBytes, void* appData) {
    shim.real = sqlite3_vfs_find(nullptr);
    sqlite3_vfs& v = shim.vfs;
    v.iVersion = 2;
    v.szOsFile = fileBytes + shim.real->szOsFile;
    v.mxPathname = shim.real->mxPathname;
    v.zName = name;
    v.pAppData = appData;
    v.xOpen = [](sqlite3_vfs* vfs, const char* n, sqlite3_file* f, int flags, int* out) {
        return RealOf(vfs)->xOpen(RealOf(vfs), n, f, flags, out);
    };
    v.xDelete = [](sqlite3_vfs* vfs, const char* n, int syncDir) {
        return RealOf(vfs)->xDelete(RealOf(vfs), n, syncDir);
    };
    v.xAccess = [](sqlite3_vfs* vfs, const char* n, int flags, int* out) {
        return RealOf(vfs)->xAccess(RealOf(vfs), n, flags, out);
    };
    v.xFullPathname = [](sqlite3_vfs* vfs, const char* n, int size, char* out) {
        return RealOf(vfs)->xFullPathname(RealOf(vfs), n, size, out);
    };
    v.xDlOpen = [](sqlite3_vfs* vfs, const char* n) {
        return RealOf(vfs)->xDlOpen(RealOf(vfs), n);
    };
    v.xDlError = [](sqlite3_vfs* vfs, int size, char* out) {
        RealOf(vfs)->xDlError(RealOf(vfs), size, out);
    };
    v.xDlSym = [](sqlite3_vfs* vfs, void* handle, const char* symbol) {
        return RealOf(vfs)->xDlSym(RealOf(vfs), handle, symbol);
    };
    v.xDlClose = [](sqlite3_vfs* vfs, void* handle) { RealOf(vfs)->xDlClose(RealOf(vfs), handle); };
    v.xRandomness = [](sqlite3_vfs* vfs, int size, char* out) {
        return RealOf(vfs)->xRandomness(RealOf(vfs), size, out);
    };
    v.xSleep = [](sqlite3_vfs* vfs, int microseconds) {
        return RealOf(vfs)->xSleep(RealOf(vfs), microseconds);
    };
    v.xCurrentTime = [](sqlite3_vfs* vfs, double* out) {
        return RealOf(vfs)->xCurrentTime(RealOf(vfs), out);
    };
    v.xGetLastError = [](sqlite3_vfs* vfs, int size, char* out) {
        sqlite3_vfs* real = RealOf(vfs);
        return real->xGetLastError ? real->xGetLastError(real, size, out) : 0;
    };
    v.xCurrentTimeInt64 = [](sqlite3_vfs* vfs, sqlite3_int64* out) {
        return RealOf(vfs)->xCurrentTimeInt64(RealOf(vfs), out);
    };
}

// The calls of a layer's file that it passes on as they are; a `File` of the
// layer holds the default layer's file as `real`.
template <class File>
struct PassOnFile {
    static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
    static int FileSize(sqlite3_file* f, sqlite3_int64* size) {
        return Real(f)->pMethods->xFileSize(Real(f), size);
    }
    static int FileControl(sqlite3_file* f, int op, void* arg) {
        return Real(f)->pMethods->xFileControl(Real(f), op, arg);
    }
    static int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
    static int DeviceCharacteristics(sqlite3_file* f) {
        return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
    }
    static int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
    static int Unlock(sqlite3_file* f, int level) {
        return Real(f)->pMethods->xUnlock(Real(f), level);
    }
    static int CheckReservedLock(sqlite3_file* f, int* out) {
        return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
    }
    static int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
        return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
    }
    static int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
        return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
    }
    static void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
    static int ShmUnmap(sqlite3_file* f, int deleteFlag) {
        return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag);
    }
};

}  // namespace hex::test
