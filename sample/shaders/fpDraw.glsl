// Plain drawing: the texel modulated by the vertex colour. Flat colour samples the white
// texel of work surface 0, so it draws in the vertex colour.
uniform sampler2D uTex;

varying vec2 vTc;
varying vec4 vColor;

void main() {
    gl_FragColor = texture2D(uTex, vTc) * vColor;
}
