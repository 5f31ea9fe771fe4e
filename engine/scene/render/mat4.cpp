// Column-major 4x4 matrix and vector routines.
#include "engine/scene/render/mat4.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace gx {

// Writes all three components and returns out, which lets every vec3 routine below finish with a
// chained fill.
mxVec3* mxVec3Fill(mxVec3* out, float x, float y, float z) {
    out->x = x;
    out->y = y;
    out->z = z;
    return out;
}

float mxVec3Length(const mxVec3* v) {
    return std::sqrt(mxSQR(v->x) + mxSQR(v->y) + mxSQR(v->z));
}

// Multiplies by the reciprocal of the length rather than dividing three times; out may be v, since
// the components are read as arguments before the fill writes.
mxVec3* mxVec3Normalize(mxVec3* out, const mxVec3* v) {
    const float inverse = 1.0f / mxVec3Length(v);
    return mxVec3Fill(out, v->x * inverse, v->y * inverse, v->z * inverse);
}

mxVec3* mxVec3Cross(mxVec3* out, const mxVec3* a, const mxVec3* b) {
    // Right-handed cross product: a = (1, 0, 0) and b = (0, 1, 0) give (0, 0, 1). out may alias a
    // or b because all three components are computed as arguments before any is written.
    return mxVec3Fill(out, a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x);
}

mxVec3* mxVec3Subtract(mxVec3* out, const mxVec3* a, const mxVec3* b) {
    return mxVec3Fill(out, a->x - b->x, a->y - b->y, a->z - b->z);
}

mxVec3* mxVec3Assign(mxVec3* out, const mxVec3* v) {
    if (out != v) *out = *v;
    return out;
}

// The point is lifted to w = 1 so the matrix's translation applies; a perspective matrix yields a
// w other than 1, and a w of 0 gives non-finite components.
mxVec3* mxVec3TransformCoord(mxVec3* out, const mxVec3* v, const mxMat4* m) {
    mxVec4 in, result;
    mxVec4Fill(&in, v->x, v->y, v->z, 1.0f);
    mxVec4Transform(&result, &in, m);
    return mxVec3Fill(out, result.x / result.w, result.y / result.w, result.z / result.w);
}

mxVec4* mxVec4Fill(mxVec4* out, float x, float y, float z, float w) {
    out->x = x;
    out->y = y;
    out->z = z;
    out->w = w;
    return out;
}

mxVec4* mxVec4Transform(mxVec4* out, const mxVec4* v, const mxMat4* m) {
    const float* a = m->mat;
    // Read v completely first: out may be v.
    const float x = v->x, y = v->y, z = v->z, w = v->w;
    // Result row r is matrix row r (elements a[r], a[r + 4], a[r + 8], a[r + 12]) dotted with v,
    // so a translation matrix moves (x, y, z, 1) by mat[12], mat[13], mat[14].
    return mxVec4Fill(out, x * a[0] + y * a[4] + z * a[8] + w * a[12],
                      x * a[1] + y * a[5] + z * a[9] + w * a[13], x * a[2] + y * a[6] + z * a[10] + w * a[14],
                      x * a[3] + y * a[7] + z * a[11] + w * a[15]);
}

mxMat4* mxMat4Identity(mxMat4* out) {
    std::memset(out->mat, 0, sizeof out->mat);
    // The diagonal of a column-major matrix sits at 0, 5, 10 and 15.
    out->mat[0] = out->mat[5] = out->mat[10] = out->mat[15] = 1.0f;
    return out;
}

mxMat4* mxMat4Assign(mxMat4* out, const mxMat4* m) {
    if (out != m) std::memcpy(out->mat, m->mat, sizeof out->mat);
    return out;
}

mxMat4* mxMat4Multiply(mxMat4* out, const mxMat4* m1, const mxMat4* m2) {
    // Summed into a local array and copied at the end, so out may be m1 or m2 without overwriting
    // entries still to be read.
    float product[16];
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            float sum = 0.0f;
            // Element (r, c) is row r of m1, read at stride 4, times column c of m2.
            for (int k = 0; k < 4; ++k) sum += m1->mat[r + 4 * k] * m2->mat[k + 4 * c];
            product[r + 4 * c] = sum;
        }
    }
    std::memcpy(out->mat, product, sizeof product);
    return out;
}

mxMat4* mxMat4Translation(mxMat4* out, float x, float y, float z) {
    mxMat4Identity(out);
    out->mat[12] = x;
    out->mat[13] = y;
    out->mat[14] = z;
    return out;
}

// Inverts in place, reusing each pivot's slot to hold the inverse so no separate identity matrix
// is needed; rows are swapped as pivots are chosen and the matching column swaps are undone at the
// end.
int mxGaussJordan(mxMat4* m) {
    float* a = m->mat;
    auto at = [a](int row, int col) -> float& { return a[row + 4 * col]; };
    // ipiv[k] becomes 1 once column k has served as a pivot; indxr and indxc record each step's
    // pivot row and column.
    int ipiv[4] = {0, 0, 0, 0};
    int indxr[4], indxc[4];
    for (int i = 0; i < 4; ++i) {
        float big = 0.0f;
        int irow = 0, icol = 0;
        for (int j = 0; j < 4; ++j) {
            if (ipiv[j] == 1) continue;
            for (int k = 0; k < 4; ++k) {
                if (ipiv[k] != 0) continue;
                // Takes the largest magnitude among rows and columns not yet pivoted; comparing
                // with >= against a start of 0 means some unpivoted entry is always picked, even
                // when all are zero.
                if (std::fabs(at(j, k)) >= big) {
                    big = std::fabs(at(j, k));
                    irow = j;
                    icol = k;
                }
            }
        }
        ++ipiv[icol];
        if (irow != icol) {
            // Moves the pivot onto the diagonal at (icol, icol).
            for (int l = 0; l < 4; ++l) std::swap(at(irow, l), at(icol, l));
        }
        indxr[i] = irow;
        indxc[i] = icol;
        if (at(icol, icol) == 0.0f) return 0;
        const float pivinv = 1.0f / at(icol, icol);
        // Setting the pivot to 1 before scaling leaves 1 / pivot in its place once the row is
        // multiplied, which is the inverse's entry there.
        at(icol, icol) = 1.0f;
        for (int l = 0; l < 4; ++l) at(icol, l) *= pivinv;
        for (int ll = 0; ll < 4; ++ll) {
            if (ll == icol) continue;
            const float dum = at(ll, icol);
            // Zeroing before the subtraction likewise leaves -dum / pivot in column icol, the
            // inverse's entry for that row.
            at(ll, icol) = 0.0f;
            for (int l = 0; l < 4; ++l) at(ll, l) -= at(icol, l) * dum;
        }
    }
    // The row swaps made on the input become column swaps on the inverse, applied in reverse order
    // of the steps.
    for (int l = 3; l >= 0; --l) {
        if (indxr[l] == indxc[l]) continue;
        for (int k = 0; k < 4; ++k) std::swap(at(k, indxr[l]), at(k, indxc[l]));
    }
    return 1;
}

// Works on a copy so that m is unchanged and out is written only after a successful inversion.
mxMat4* mxMat4Inverse(mxMat4* out, const mxMat4* m) {
    mxMat4 work;
    mxMat4Assign(&work, m);
    if (!mxGaussJordan(&work)) return nullptr;
    return mxMat4Assign(out, &work);
}

mxMat4* mxMat4PerspectiveProjection(mxMat4* out, float fovY, float aspect, float zNear, float zFar) {
    // Half the vertical field of view: fovY 90 gives r near 0.785 and cot near 1, so with aspect 2
    // mat[0] is 0.5.
    const float r = mxDegreesToRadians(fovY * 0.5f);
    const double s = std::sin(static_cast<double>(r));
    const float deltaZ = zFar - zNear;
    // Rejects a zero aspect, equal planes, or a half-angle whose sine rounds to 0 in float, any of
    // which would divide by zero below.
    if (aspect == 0.0f || deltaZ == 0.0f || static_cast<float>(s) == 0.0f) return nullptr;
    const float cot = static_cast<float>(std::cos(static_cast<double>(r)) / s);
    std::memset(out->mat, 0, sizeof out->mat);
    out->mat[0] = cot / aspect;
    out->mat[5] = cot;
    out->mat[10] = -(zNear + zFar) / deltaZ;
    // Row 3, column 2: puts -z into w, so the later divide by w makes the projection perspective.
    out->mat[11] = -1.0f;
    // With zNear 1 and zFar 3, mat[10] is -2 and mat[14] is -3: z = -1 maps to -1 / 1 = -1 and z =
    // -3 to 3 / 3 = 1, the ends of the clip depth range.
    out->mat[14] = -2.0f * zNear * zFar / deltaZ;
    out->mat[15] = 0.0f;
    return out;
}

mxMat4* mxMat4OrthographicProjection(mxMat4* out, float left, float right, float bottom, float top,
                                     float nearVal, float farVal) {
    // Identity first, so mat[15] stays 1 and w is untouched. With left 0 and right 100, mat[0] is
    // 0.02 and mat[12] is -1, mapping x 0 to -1 and x 100 to 1.
    mxMat4Identity(out);
    out->mat[0] = 2.0f / (right - left);
    out->mat[5] = 2.0f / (top - bottom);
    out->mat[10] = -2.0f / (farVal - nearVal);
    out->mat[12] = -(right + left) / (right - left);
    out->mat[13] = -(top + bottom) / (top - bottom);
    out->mat[14] = -(farVal + nearVal) / (farVal - nearVal);
    return out;
}

mxMat4* mxMat4LookAt(mxMat4* out, const mxVec3* eye, const mxVec3* center, const mxVec3* up) {
    mxVec3 f, upN, s, u;
    // f points from the eye to the center, s = f x up is the camera's right, and u = s x f is its
    // up made exactly perpendicular to f; an up parallel to f makes s zero and the matrix
    // non-finite.
    mxVec3Subtract(&f, center, eye);
    mxVec3Normalize(&f, &f);
    mxVec3Normalize(&upN, up);
    mxVec3Cross(&s, &f, &upN);
    mxVec3Normalize(&s, &s);
    mxVec3Cross(&u, &s, &f);

    mxMat4 view;
    mxMat4Identity(&view);
    // s, u and -f go into rows 0, 1 and 2, so the rotation is the transpose of the camera's basis
    // and the camera looks down -z.
    view.mat[0] = s.x;
    view.mat[4] = s.y;
    view.mat[8] = s.z;
    view.mat[1] = u.x;
    view.mat[5] = u.y;
    view.mat[9] = u.z;
    view.mat[2] = -f.x;
    view.mat[6] = -f.y;
    view.mat[10] = -f.z;

    mxMat4 translate;
    mxMat4Translation(&translate, -eye->x, -eye->y, -eye->z);
    // view x translate moves the eye to the origin first, then rotates.
    return mxMat4Multiply(out, &view, &translate);
}

// Columns 0 and 1 hold (a, b) and (c, d), so x' = a x + c y + tx and y' = b x + d y + ty; all
// other off-diagonal elements are zero.
void CGAffineToGL(const GxAffineTransform* t, float* out) {
    std::memset(out, 0, 16 * sizeof(float));
    out[0] = t->a;
    out[1] = t->b;
    out[4] = t->c;
    out[5] = t->d;
    out[10] = 1.0f;
    out[12] = t->tx;
    out[13] = t->ty;
    out[15] = 1.0f;
}

void CGAffineToGL(const GxAffineTransform* t, mxMat4* out) {
    CGAffineToGL(t, out->mat);
}

}  // namespace gx
