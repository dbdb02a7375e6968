// The common vertex stage. Positions arrive in the units of the selected projection and
// leave through uST (x scale, y scale, x offset, y offset); texture coordinates arrive in
// texels and leave scaled by uTcScale (1 / texture width, 1 / texture height). The batch's
// reference point stays in texels for the stages that need it.
attribute vec3 aPos;
attribute vec2 aTc;
attribute vec4 aColor;
attribute vec2 aRef;

uniform vec4 uST;
uniform vec2 uTcScale;

varying vec2 vTc;
varying vec2 vRef;
varying vec4 vColor;

void main() {
    gl_Position = vec4(aPos.xy * uST.xy + uST.zw, 0.0, 1.0);
    vTc = aTc * uTcScale;
    vRef = aRef;
    vColor = aColor;
}
