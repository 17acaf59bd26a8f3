#pragma once
// ICC profiles of the kinds cameras and editors embed, written at test time: by
// the toolkit (matrix and curves, as it writes them) and by lcms2 (version 2
// matrix and curves; lookup tables, version 2 and 4; grey).

#include <QByteArray>
#include <lcms2.h>

namespace kelvaro::testing {

inline QByteArray savedProfile(cmsHPROFILE profile) {
    cmsUInt32Number bytes = 0;
    cmsSaveProfileToMem(profile, nullptr, &bytes);
    QByteArray saved(qsizetype(bytes), '\0');
    cmsSaveProfileToMem(profile, saved.data(), &bytes);
    cmsCloseProfile(profile);
    return saved;
}

// ProPhoto RGB (ROMM): its primaries, D50 white, a gamma of 1.8.
inline cmsHPROFILE proPhotoProfile(double gamma) {
    const cmsCIExyY white{0.3457, 0.3585, 1};
    const cmsCIExyYTRIPLE primaries{{0.7347, 0.2653, 1}, {0.1596, 0.8404, 1}, {0.0366, 0.0001, 1}};
    cmsToneCurve* curve = cmsBuildGamma(nullptr, gamma);
    cmsToneCurve* curves[] = {curve, curve, curve};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsFreeToneCurve(curve);
    return profile;
}

// ProPhoto as a version 2 profile of a matrix and curves, as Photoshop writes it.
inline QByteArray proPhotoVersion2() {
    cmsHPROFILE profile = proPhotoProfile(1.8);
    cmsSetProfileVersion(profile, 2.1);
    return savedProfile(profile);
}

// ProPhoto as lookup tables (A2B0: curves, a colour lattice, curves) and no
// matrix: of `version` 2 (lut16Type) or 4 (lutAtoBType).
inline QByteArray proPhotoLookupTables(double version) {
    cmsHPROFILE linear = proPhotoProfile(1.0);
    cmsHPROFILE xyz = cmsCreateXYZProfile();
    cmsHTRANSFORM toXyz =
        cmsCreateTransform(linear, TYPE_RGB_16, xyz, TYPE_XYZ_16, INTENT_RELATIVE_COLORIMETRIC, 0);
    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(profile, version);
    cmsSetDeviceClass(profile, cmsSigDisplayClass);
    cmsSetColorSpace(profile, cmsSigRgbData);
    cmsSetPCS(profile, cmsSigXYZData);
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 1.8);
    cmsToneCurve* curves[] = {gamma, gamma, gamma};
    cmsPipeline* table = cmsPipelineAlloc(nullptr, 3, 3);
    cmsPipelineInsertStage(table, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, curves));
    cmsStage* lattice = cmsStageAllocCLut16bit(nullptr, 9, 3, 3, nullptr);
    cmsStageSampleCLut16bit(
        lattice,
        [](const cmsUInt16Number in[], cmsUInt16Number out[], void* transform) {
            cmsDoTransform(transform, in, out, 1);
            return 1;
        },
        toXyz, 0);
    cmsPipelineInsertStage(table, cmsAT_END, lattice);
    cmsPipelineInsertStage(table, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr));
    cmsWriteTag(profile, cmsSigAToB0Tag, table);
    cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());
    cmsPipelineFree(table);
    cmsFreeToneCurve(gamma);
    cmsDeleteTransform(toXyz);
    cmsCloseProfile(xyz);
    cmsCloseProfile(linear);
    return savedProfile(profile);
}

// A grey profile of linear light (gamma 1).
inline QByteArray linearGrey() {
    cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
    cmsHPROFILE profile = cmsCreateGrayProfile(cmsD50_xyY(), linear);
    cmsFreeToneCurve(linear);
    return savedProfile(profile);
}

} // namespace kelvaro::testing
