// Area tiles drawn with linear filtering. A tile is a 64 x 64 texel cell whose top-left
// texture coordinate is the batch's reference point; sampling stays half a texel inside the
// cell so that neighbouring tiles of the same texture do not bleed across the seams. The
// greyscale or sepia tone of the area applies as in fpTone.
uniform sampler2D uTex;
uniform vec2 uTcScale;
uniform vec4 uColorTone;

varying vec2 vTc;
varying vec2 vRef;
varying vec4 vColor;

void main() {
    vec2 texel = clamp(vTc / uTcScale, vRef + 0.5, vRef + 63.5);
    vec4 colour = texture2D(uTex, texel * uTcScale) * vColor;
    float grey = dot(colour.rgb, vec3(0.299, 0.587, 0.114));
    vec3 toned = clamp(vec3(grey) * uColorTone.rgb, 0.0, 1.0);
    gl_FragColor = vec4(mix(colour.rgb, toned, uColorTone.a), colour.a);
}
